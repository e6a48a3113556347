// The fixture fonts: rectangles on whole pixels at pixel sizes 10 and 20, as
// scripts/make_fixture_font.py builds them.
#pragma once

#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

// The three fixture faces: "Glyphorn Fixture" Regular and Bold, and the regular-only "Glyphorn
// Fixture Ink" whose glyphs U+00A1..U+00A4 leave the metrics.
enum class FixtureFace { Regular, Bold, Ink };

// Returns a regular, black, Western font of the fixture family at pixelSize pixels.
TFont FixtureFont(int pixelSize);
// Returns the same for "Glyphorn Fixture Ink".
TFont FixtureInkFont(int pixelSize);
// Returns a black, Western font of the installed family name at pixels pixels in style.
TFont SystemFont(const char *name, int pixels, TFontStyles style = {});

// Returns the cell face draws for code point cp at pixelSize (a multiple of 10), in a cell of
// width x height pixels whose text cell's top-left is at (x, y): the rule the font was built
// from, recomputed, with ink outside the cell cut off.
GlyphCell ExpectedFixtureCell(char32_t cp, int pixelSize, int width, int height, int x = 0,
                              int y = 0, FixtureFace face = FixtureFace::Regular);

// Makes the fixture fonts known to the running application and to the drawing services;
// returns false if one cannot be read.
bool LoadFixtureFont();
