// The ink pixels of a rendered glyph and their shape (internal to the drawing services).
#pragma once

#include "graphics/glyph_set.h"

#include <utility>
#include <vector>

// The ink pixels of a glyph, (x, y) by their place in its cell, row by row: two glyphs whose
// bitmaps differ in size draw the same pixels when these are equal.
using InkPixels = std::vector<std::pair<int, int>>;

// Returns g's pixels of coverage at least threshold (any coverage for 0).
InkPixels InkPixelsOf(const RenderedGlyph &g, int threshold);
