// The underline and strikeout a face draws across each character (internal to the drawing
// services).
#pragma once

#include "graphics/font.h"
#include "graphics/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

// Returns the underline and strikeout of style, from the face's post and OS/2 tables, at the face's
// current size, as rows below the top of a cell whose baseline is ascent rows down.
std::vector<GlyphLine> LinesOf(FT_Face face, int ascent, const TFontStyles &style);
