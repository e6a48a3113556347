// glyphorn-cli convert: writes the .gdf file of a font.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs convert with arguments (the program name, "convert", the rest) and sets usage to its
// help text; returns the exit code. Throws UsageError or Failure.
int runConvert(const std::vector<std::string> &arguments, std::string &usage);

} // namespace cli
