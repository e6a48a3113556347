// glyphorn-cli encodings: lists the 8-bit code pages --encoding accepts.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Runs encodings with arguments (the program name, "encodings", the rest) and sets usage to its
// help text; returns the exit code. Throws UsageError for any positional argument.
int runEncodings(const std::vector<std::string> &arguments, std::string &usage);

} // namespace cli
