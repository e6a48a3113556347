// glyphorn-cli convert: writes the .gdf file of a font.
#pragma once

#include "graphics/font.h"

#include <string>
#include <vector>

namespace cli {

// Runs convert with arguments (the program name, "convert", the rest) and sets usage to its
// help text; returns the exit code. Throws UsageError or Failure.
int runConvert(const std::vector<std::string> &arguments, std::string &usage);

// Returns the font convert draws for arguments (as for runConvert), its face resolved the same
// way; throws UsageError or Failure as convert would, before anything is drawn or written.
TFont fontOfConvert(const std::vector<std::string> &arguments);

} // namespace cli
