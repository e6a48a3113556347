// glyphorn-cli fonts: lists the installed font families.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs fonts with arguments (the program name, "fonts", the rest) and sets usage to its help
// text; returns the exit code. Throws UsageError for any positional argument.
int runFonts(const std::vector<std::string> &arguments, std::string &usage);

} // namespace cli
