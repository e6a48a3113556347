// The option parser of one glyphorn-cli command, with a usage line that names the command.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// A parser for one command; its help text starts with "Usage: glyphorn-cli <command>".
struct CommandParser {
    // The Qt parser; commands add their options and positional arguments to it.
    QCommandLineParser parser;
    // The command's name, as typed after the program name.
    QString command;
    // The positional arguments as the usage line shows them, or an empty string.
    QString syntax;

    // Makes a parser with the help and version options for command name.
    CommandParser(const QString &name, const QString &description, const QString &positional = {});

    // Returns the help text with a usage line naming the command.
    QString helpText() const;

    // Parses arguments (the program name, the command, the rest) and sets usage to the help
    // text; returns the positional arguments, or an empty optional when help or version was
    // printed. Throws UsageError when the arguments do not parse.
    std::optional<QStringList> parse(QStringList arguments, QString &usage);
};

} // namespace cli
