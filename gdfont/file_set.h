// Writing several files as one: all of them appear complete, or none of them changes.
#pragma once

#include "gd_font_file.h"

#include <functional>
#include <string>
#include <vector>

// One file to write: its path and the function that produces its whole content into a sink.
struct FileOutput {
    std::string Path;
    std::function<void(const GdByteSink &sink)> Produce;
};

// Writes every output in full into a temporary file beside its target first, and only then puts
// them in place, in the given order. When putting one in place fails, those already in place get
// their previous content back (or are removed when they did not exist before), so a failure
// leaves every target as it was. Throws GdFontError naming the file and the reason.
void writeFilesTogether(const std::vector<FileOutput> &outputs);
