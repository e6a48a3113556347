// Glyphs narrowed into a cell narrower than their advance, hinted at their narrow width where
// scaling them after hinting spoils their shape.
#include "graphics/glyph_engine.h"
#include "graphics/glyph_set.h"

#include <algorithm>
#include <cmath>
#include <utility>

void GlyphSet::redrawNarrowed(unsigned char byte, int maxAdvance, RenderedGlyph &glyph) {
    Engine &e = *engine_;
    const GlyphShape designed = DesignedShape(byte);
    const int threshold = e.smooth ? e.threshold : 0;
    if (ShapeOfGlyph(glyph, threshold) == designed ||
        FT_Load_Glyph(e.face, e.glyphIndex(byte), FT_LOAD_NO_HINTING) != 0)
        return;
    // The em is as much narrower as the glyph's advance has to be, its height unchanged.
    const double advance = e.face->glyph->linearHoriAdvance / 65536.0 + e.boldPixels;
    FT_Size_RequestRec narrow{
        FT_SIZE_REQUEST_TYPE_NOMINAL,
        static_cast<FT_Long>(std::lround(e.pixels * 64.0 * maxAdvance / std::max(1.0, advance))),
        e.pixels * 64, 0, 0};
    const THinting own = e.hinting;
    if (advance > 0 && FT_Request_Size(e.face, &narrow) == 0)
        for (const THinting hinting : {own, THinting::Auto, THinting::None}) {
            e.hinting = hinting;
            RenderedGlyph redrawn = DrawGlyph(e, ascent_, byte, maxAdvance);
            // The glyph keeps the rows its hinting placed, so it stands on the face's baseline
            // and reaches its heights: its foot always, its top unless a part of its own (an
            // accent, a dot) is drawn there.
            if (redrawn.Ink.Bottom == glyph.Ink.Bottom &&
                (redrawn.Ink.Top == glyph.Ink.Top || designed.Parts > 1) &&
                ShapeOfGlyph(redrawn, threshold) == designed) {
                redrawn.Narrowed = true;
                glyph = std::move(redrawn);
                break;
            }
        }
    e.hinting = own;
    FT_Set_Pixel_Sizes(e.face, 0, static_cast<FT_UInt>(e.pixels));
}
