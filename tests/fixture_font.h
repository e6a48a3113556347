// The fixture font "Glyphorn Fixture": rectangles on whole pixels at pixel sizes 10 and 20, as
// scripts/make_fixture_font.py builds them.
#pragma once

#include "font.h"
#include "gd_font_file.h"

// Returns a regular, black, Western font of the fixture family at pixelSize pixels.
TFont FixtureFont(int pixelSize);

// Returns the cell the fixture draws for code point cp at pixelSize (10 or 20), in a cell of
// width x height pixels: the rule the font was built from, recomputed.
GlyphCell ExpectedFixtureCell(char32_t cp, int pixelSize, int width, int height);

// Makes the fixture font known to the running application; returns false if it cannot be read.
bool LoadFixtureFont();
