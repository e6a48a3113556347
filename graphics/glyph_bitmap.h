// The pixels of a glyph FreeType rendered, as a RenderedGlyph keeps them (internal to the drawing
// services).
#pragma once

#include "graphics/glyph_set.h"
#include "graphics/rect.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>

// Copies a rendered FreeType bitmap into g's size and coverage: bits for a two-level bitmap, bytes
// of 0..255 for the others (a BDF font's 2- and 4-bit greys stretched to that range). A grey
// bitmap of more than levelsUpTo pixels is taken as bits instead, set where its coverage is at
// least threshold (any coverage for 0): the ink a font file holds, in an eighth of the memory. A
// bitmap with a size but no pixels, as FreeType gives for a BDF glyph that has a box but no
// BITMAP lines, is an empty glyph; so is one in a pixel mode no font format here produces.
void takeCoverage(const FT_Bitmap &bitmap, RenderedGlyph &g, int threshold, std::size_t levelsUpTo);

// Returns the box of the pixels with any coverage in g, relative to g's cell; empty when none.
TRect coverageBox(const RenderedGlyph &g);
