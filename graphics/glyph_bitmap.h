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

// Renders the grey glyph of slot's outline into g as bits of ink, set where its coverage is at
// least threshold (any coverage for 0), when the glyph has more than levelsUpTo pixels: the
// pixels, size and place FreeType's own grey rendering gives, straight from its spans, without
// the bitmap of a byte a pixel it would render into. Returns false, g untouched, where FreeType
// must render the glyph itself: a smaller glyph, an empty one, one out of FreeType's range, or
// one of overlapping contours (which FreeType renders oversampled); ascent is the baseline's row.
bool renderInkBits(FT_GlyphSlot slot, int threshold, std::size_t levelsUpTo, int ascent,
                   RenderedGlyph &g);

// Returns true when the outline in slot spans more than 8 ems (and 64 pixels) across or down:
// coordinates a damaged font makes up, whose bitmap alone could take gigabytes. Such a glyph is
// drawn empty; the glyphs of real fonts stay within a few ems.
bool drawnOutOfAllProportion(FT_GlyphSlot slot);

// Returns the box of the pixels with any coverage in g, relative to g's cell; empty when none.
TRect coverageBox(const RenderedGlyph &g);
