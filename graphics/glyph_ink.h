// The ink pixels of a rendered glyph and their shape (internal to the drawing services).
#pragma once

#include "graphics/glyph_set.h"

#include <utility>
#include <vector>

// The ink pixels of a glyph, (x, y) by their place in its cell, row by row: two glyphs whose
// bitmaps differ in size draw the same pixels when these are equal.
using InkPixels = std::vector<std::pair<int, int>>;

// Returns the 8-connected parts of ink and the 4-connected holes of paper of a width x height
// picture, row by row, 1 for ink and 0 for paper, whose first pixel is paper outside the glyph
// (only paper it reaches is outside: the rest counts as holes).
GlyphShape ShapeOfPicture(const std::vector<signed char> &picture, int width, int height);

// Returns g's pixels of coverage at least threshold (any coverage for 0).
InkPixels InkPixelsOf(const RenderedGlyph &g, int threshold);
