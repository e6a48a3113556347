// glyphorn-cli fonts: lists the installed font families.
#pragma once

#include <QString>
#include <QStringList>

namespace cli {

// Runs fonts with arguments (the program name, "fonts", the rest) and sets usage to its help
// text; returns the exit code. Throws UsageError for any positional argument.
int runFonts(const QStringList &arguments, QString &usage);

} // namespace cli
