// The pixels a rendered glyph inks (internal to the drawing services).
#pragma once

#include "graphics/glyph_set.h"
#include "graphics/rect.h"

#include <utility>
#include <vector>

// Returns the box of the pixels with any coverage in g, relative to g's cell; empty for none.
TRect InkBoxOf(const RenderedGlyph &g);

// Returns the smallest box holding a and b, either of which may be empty.
TRect Unite(const TRect &a, const TRect &b);

// The ink pixels of a glyph, (x, y) by their place in its cell, row by row: two glyphs whose
// bitmaps differ in size draw the same pixels when these are equal.
using InkPixels = std::vector<std::pair<int, int>>;

// Returns g's pixels of coverage at least threshold (any coverage for 0).
InkPixels InkPixelsOf(const RenderedGlyph &g, int threshold);
