// The pixels a rendered glyph inks (internal to the drawing services).
#pragma once

#include "graphics/glyph_set.h"
#include "graphics/rect.h"

// Returns the box of the pixels with any coverage in g, relative to g's cell; empty for none.
TRect InkBoxOf(const RenderedGlyph &g);

// Returns the smallest box holding a and b, either of which may be empty.
TRect Unite(const TRect &a, const TRect &b);
