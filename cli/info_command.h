// glyphorn-cli info: describes a .gdf file and tells whether GD's loaders accept it.
#pragma once

#include <QString>
#include <QStringList>

namespace cli {

// Runs info with arguments (the program name, "info", the rest) and sets usage to its help text;
// returns the exit code. Throws UsageError, or Failure when GD would not load the file.
int runInfo(const QStringList &arguments, QString &usage);

} // namespace cli
