// Turning the text of command-line options into values; every mistake is a UsageError.
#pragma once

#include "cli/command_parser.h"
#include "gdfont/gd_font_file.h"
#include "graphics/charset.h"
#include "graphics/color.h"

#include <string>

namespace cli {

// A picture size in pixels.
struct PictureSize {
    int width = 0, height = 0;
};

// Returns the whole number value of option, which must lie in [low, high].
int intOption(const ParsedOptions &p, const std::string &option, int low, int high);

// Returns the character set for a --charset value: a number 0..255 or a known key such as
// "russian", compared without regard to case.
TFontCharset parseCharset(const std::string &value);

// Returns the colour for a --color value: six hex digits RRGGBB, red first, with an optional '#'.
TColor parseColor(const std::string &value);

// Returns the size in pixels for a --preview-size value WIDTHxHEIGHT.
PictureSize parsePreviewSize(const std::string &value);

// Returns the codes for a --codes value FIRST-LAST: two whole numbers from 0 to 255, FIRST not
// above LAST (a single number N means N-N).
GdCodeRange parseCodeRange(const std::string &value);

} // namespace cli
