// glyphorn-cli info: describes a .gdf file and tells whether GD's loaders accept it.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs info with arguments (the program name, "info", the rest) and sets usage to its help text;
// returns the exit code. Throws UsageError, or Failure when GD would not load the file.
int runInfo(const std::vector<std::string> &arguments, std::string &usage);

} // namespace cli
