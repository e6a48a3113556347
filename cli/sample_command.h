// glyphorn-cli sample: draws text with a .gdf file into a PNG picture.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs sample with arguments (the program name, "sample", the rest) and sets usage to its help
// text; returns the exit code. Throws UsageError or Failure.
int runSample(const std::vector<std::string> &arguments, std::string &usage);

} // namespace cli
