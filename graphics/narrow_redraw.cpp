// Glyphs narrowed into a cell narrower than their advance: hinted at their narrow width, so their
// stems stay whole pixels, and drawn apart from the other glyphs of that advance.
#include "graphics/glyph_engine.h"
#include "graphics/glyph_ink.h"
#include "graphics/glyph_set.h"

#include <ft2build.h>
#include FT_SIZES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// A size of face of its own, active while this lives: the face's own size, and the hinting state
// FreeType keeps with it (the font's hinting program's, the autohinter's), stay as they are.
class OwnSize {
public:
    explicit OwnSize(FT_Face face) : face_(face), before_(face->size) {
        if (FT_New_Size(face_, &size_) != 0 || FT_Activate_Size(size_) != 0)
            size_ = nullptr;
    }
    ~OwnSize() {
        if (size_) {
            FT_Activate_Size(before_);
            FT_Done_Size(size_);
        }
    }
    OwnSize(const OwnSize &) = delete;
    OwnSize &operator=(const OwnSize &) = delete;
    bool active() const { return size_ != nullptr; }

private:
    FT_Face face_;
    FT_Size before_;
    FT_Size size_ = nullptr;
};

} // namespace

void GlyphSet::redrawNarrowed(unsigned char byte, int maxAdvance, RenderedGlyph &glyph) {
    Engine &e = *engine_;
    const GlyphShape designed = DesignedShape(byte);
    const int threshold = e.smooth ? e.threshold : 0;
    if (FT_Load_Glyph(e.face, e.glyphIndex(byte), FT_LOAD_NO_HINTING) != 0)
        return;
    // The em is as much narrower as the glyph's advance has to be, its height unchanged.
    const double advance = e.face->glyph->linearHoriAdvance / 65536.0 + e.boldPixels;
    FT_Size_RequestRec narrow{
        FT_SIZE_REQUEST_TYPE_NOMINAL,
        static_cast<FT_Long>(std::lround(e.pixels * 64.0 * maxAdvance / std::max(1.0, advance))),
        e.pixels * 64, 0, 0};
    const OwnSize size(e.face);
    if (advance <= 0 || !size.active() || FT_Request_Size(e.face, &narrow) != 0)
        return;
    const THinting own = e.hinting;
    for (const THinting hinting : {own, THinting::Auto, THinting::None}) {
        e.hinting = hinting;
        RenderedGlyph redrawn = DrawGlyph(e, ascent_, byte, maxAdvance);
        // The glyph keeps the rows its hinting placed, so it stands on the face's baseline and
        // reaches its heights: its foot always, its top unless a part of its own (an accent, a
        // dot) is drawn there.
        if (redrawn.Ink.Bottom == glyph.Ink.Bottom &&
            (redrawn.Ink.Top == glyph.Ink.Top || designed.Parts > 1) &&
            ShapeOfGlyph(redrawn, threshold) == designed) {
            redrawn.Narrowed = true;
            glyph = std::move(redrawn);
            break;
        }
    }
    e.hinting = own;
}

namespace {

// The most pixels to the em at which narrowed glyphs drawn alike are drawn apart: above it each
// has pixels enough to keep its own shape, and its glyphs are too large to draw twice for nothing.
constexpr int kMostNarrowPartedPixels = 32;

} // namespace

void GlyphSet::drawNarrowedApart(int maxAdvance) {
    std::map<unsigned char, THinting> &parted = narrowHinting_[maxAdvance];
    if (!Scalable() || pixels_ > kMostNarrowPartedPixels)
        return;
    const int threshold = engine_->smooth ? engine_->threshold : 0;
    // Each picture drawn so far, and the glyph it belongs to. The even cell centres each advance
    // in the narrow one, so a glyph's pixels are compared where that puts them.
    std::map<InkPixels, unsigned> drawn;
    const auto placed = [&](const RenderedGlyph &g) {
        InkPixels pixels = InkPixelsOf(g, threshold);
        const int room = maxAdvance - g.Advance;
        const int shift = room >= 0 ? room / 2 : -((1 - room) / 2); // half, rounded down
        for (auto &pixel : pixels)
            pixel.first += shift;
        return pixels;
    };
    std::vector<unsigned char> narrowed;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(code);
        if (GlyphIndex(byte) == 0)
            continue;
        const RenderedGlyph &own = Glyph(byte);
        if (own.Advance > maxAdvance)
            narrowed.push_back(byte);
        else if (own.Kept)
            drawn.emplace(placed(own), GlyphIndex(byte));
    }
    // In code order, as the face's own twins are parted: the glyphs do not depend on the order
    // they are asked for in.
    for (const unsigned char byte : narrowed) {
        RenderedGlyph glyph = Render(byte, maxAdvance);
        auto key = placed(glyph);
        const auto twin = drawn.find(key);
        if (twin != drawn.end() && twin->second != GlyphIndex(byte)) {
            const GlyphShape designed = DesignedShape(byte);
            const bool shapeKept = ShapeOfGlyph(glyph, threshold) == designed;
            for (const THinting other :
                 {THinting::Auto, THinting::Native, THinting::Light, THinting::None}) {
                if (other == Hinting())
                    continue;
                parted[byte] = other;
                RenderedGlyph redrawn = Render(byte, maxAdvance);
                auto redrawnKey = placed(redrawn);
                if (redrawn.Ink.Bottom == glyph.Ink.Bottom && !drawn.count(redrawnKey) &&
                    (!shapeKept || ShapeOfGlyph(redrawn, threshold) == designed)) {
                    glyph = std::move(redrawn);
                    key = std::move(redrawnKey);
                    break;
                }
                parted.erase(byte);
            }
        }
        drawn.emplace(std::move(key), GlyphIndex(byte));
        if (glyph.Narrowed)
            keepNarrowed(byte, maxAdvance, std::move(glyph));
    }
}
