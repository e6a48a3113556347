#include "command_parser.h"

#include "cli_errors.h"
#include "cli_support.h"

#include <QCoreApplication>

namespace cli {

CommandParser::CommandParser(const QString &name, const QString &description,
                             const QString &positional)
    : command(name), syntax(positional) {
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
}

QString CommandParser::helpText() const {
    QString text = parser.helpText();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    text.replace(0, end,
                 QStringLiteral("Usage: %1 %2 [options]%3")
                     .arg(QLatin1String(kProgram), command,
                          syntax.isEmpty() ? QString() : QLatin1Char(' ') + syntax));
    return text;
}

std::optional<QStringList> CommandParser::parse(QStringList arguments, QString &usage) {
    usage = helpText();
    arguments.removeAt(1); // the command
    if (!parser.parse(arguments))
        throw UsageError(parser.errorText().toStdString());
    // --help-all, which the help lists, has no options of Qt's own to add here.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        printOut(usage);
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printOut(QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram),
                                               QCoreApplication::applicationVersion()));
        return std::nullopt;
    }
    return parser.positionalArguments();
}

} // namespace cli
