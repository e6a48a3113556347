#include "fonts_command.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "command_parser.h"
#include "font_face.h"

#include <optional>

namespace cli {

int runFonts(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("fonts"),
                     QStringLiteral("Lists the installed font families, one a line."));
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (!rest->isEmpty())
        throw UsageError("unexpected argument " + quoted(rest->first()));
    QString list;
    for (const std::string &family : InstalledFamilies())
        list += QString::fromStdString(family) + QLatin1Char('\n');
    printOut(list);
    return 0;
}

} // namespace cli
