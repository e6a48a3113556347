#include "encodings_command.h"

#include "charset.h"
#include "cli_errors.h"
#include "cli_support.h"
#include "command_parser.h"

#include <optional>

namespace cli {

int runEncodings(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("encodings"),
                     QStringLiteral("Lists the 8-bit code pages convert's --encoding offers, one "
                                    "a line; the window's encoding list is the same. --encoding "
                                    "also takes other names of these pages (e.g. cp1251)."));
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (!rest->isEmpty())
        throw UsageError("unexpected argument " + quoted(rest->first()));
    QString list;
    for (const std::string &page : EightBitCodePages())
        list += QString::fromStdString(page) + QLatin1Char('\n');
    printOut(list);
    return 0;
}

} // namespace cli
