// Entry points for the tests, benchmarks and fuzz targets only: the program itself never calls
// them (internal to the drawing services and their tests).
#pragma once

#include <string>

// Makes the font file at path an installed one for this process, so a test draws with fonts it
// chose; returns false if it cannot be read (always on a web page, which has no installed fonts).
bool AddFontFile(const std::string &path);

// Drops the shared glyph sets, so fonts are resolved and rendered afresh, as on a first
// conversion (GlyphSet::Of does so by itself after AddFontFile).
void ForgetGlyphSets();
