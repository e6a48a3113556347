// Whether a face has the characters of a code page: the rule that a face with fewer than a
// quarter of them gives no file worth writing, which the window and the command line share.
#pragma once

#include "graphics/font.h"

#include <string>

// The printable characters of a font's code page, and how many of them its face has.
struct FaceCoverage {
    int Printable = 0; // bytes 32 to 255 that stand for a character that is no control code
    int Present = 0;   // of those, the ones whose character the face has a glyph for
};

// Returns how many of the printable characters of font's code page its face has (a symbol
// font's bytes are its own codes); throws GraphicsError when the face cannot be found or read.
FaceCoverage CoverageOf(const TFont &font);

// Returns true when the face has fewer than a quarter of the printable characters: a file of it
// would be little more than missing-glyph boxes. A Latin face in a Cyrillic page still has its
// ASCII, over a third of the page, and passes.
bool TooFewGlyphs(const FaceCoverage &coverage);

// Returns what coverage says of font's face, e.g. "the face has 0 of the 218 printable characters
// of windows-1252".
std::string CoverageText(const TFont &font, const FaceCoverage &coverage);
