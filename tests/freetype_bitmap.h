// Comparing a glyph the drawing services rendered with the bitmap FreeType rendered itself.
#pragma once

#include "graphics/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// Returns where glyph, a two-level glyph, differs from FreeType's monochrome bitmap b ("size 3 x 4,
// not 3 x 5", "pixel 2,1"), or an empty string when they are the same pixels.
inline std::string bitmapDifference(const RenderedGlyph &glyph, const FT_Bitmap &b) {
    if (glyph.Width != static_cast<int>(b.width) || glyph.Height != static_cast<int>(b.rows))
        return "size " + std::to_string(glyph.Width) + " x " + std::to_string(glyph.Height) +
               ", not " + std::to_string(b.width) + " x " + std::to_string(b.rows);
    for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            if (RenderedGlyph::BitSet(glyph.Row(y), x) !=
                ((b.buffer[y * b.pitch + (x >> 3)] & (0x80 >> (x & 7))) != 0))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}
