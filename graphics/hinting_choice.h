// Choosing between the font's own hinting and the autohinter by how well each keeps the shapes
// of the face's outlines at a size (internal to the drawing services).
#pragma once

#include "graphics/font.h"
#include "graphics/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// The largest pixel size at which the hinting is measured: above it neither hinting breaks
// strokes or merges parts often enough to tell them apart, and the font's own is kept.
inline constexpr int kMostMeasuredPixels = 12;

// Returns the shape an outline draws, from its contours: each contour turning as the largest one
// does is a part, each turning the other way a hole. Exact for outlines whose contours do not
// overlap, as in most static fonts.
GlyphShape ShapeOfOutline(const FT_Outline &outline);

// Returns Native or Auto, whichever draws fewer topology defects at font's size and style: the
// glyphs of the code page's ASCII and letters from U+00C0 up are compared with the shapes of their
// outlines (ShapeOfOutline), counting each glyph whose ink parts or enclosed holes are not as
// many, and each pair of characters of different glyphs drawn with the same pixels.
// Auto has to have more than five defects fewer. Native is returned at once above
// kMostMeasuredPixels, for bitmap faces and for the symbol set. The work is done afresh on each
// call; GlyphSet::Of keeps the answers.
THinting MeasuredHinting(const TFont &font);
