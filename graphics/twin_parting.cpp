// Accented letters that hinting draws alike (an E with a grave and one with an acute, an O with a
// double acute and one with a dieresis, when each accent is a pixel or two) are drawn apart.
#include "graphics/glyph_engine.h"
#include "graphics/glyph_ink.h"
#include "graphics/glyph_set.h"

#include <map>
#include <vector>

namespace {

// The ems, in pixels, at which letters are drawn apart: below the least there are too few pixels
// for every accent to be told from every other, above the most each accent has pixels enough to
// be drawn as designed.
constexpr int kLeastPartedPixels = 10;
constexpr int kMostPartedPixels = 32;

} // namespace

void GlyphSet::partTwins() {
    twinsParted_ = true;
    if (pixels_ < kLeastPartedPixels || pixels_ > kMostPartedPixels || !Scalable())
        return;
    const Engine &e = *engine_;
    const int threshold = e.smooth ? e.threshold : 0;
    // Each picture drawn so far, and the glyph it belongs to.
    std::map<InkPixels, unsigned> drawn;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(code);
        // A font's own codes (a symbol set, a bitmap font's page) are no letters known here.
        const char32_t character =
            e.symbolMap || e.ownCodePage || e.byteCodes ? 0xFFFD : (*e.decode)[byte];
        // An accented letter: from U+00C0 up, of more than one part.
        const unsigned index = character >= 0xC0 && character != 0xFFFD ? GlyphIndex(byte) : 0;
        const GlyphShape designed = index != 0 ? DesignedShape(byte) : GlyphShape{};
        if (designed.Parts < 2)
            continue;
        RenderedGlyph glyph = Render(byte);
        InkPixels pixels = InkPixelsOf(glyph, threshold);
        const auto twin = drawn.find(pixels);
        if (twin != drawn.end() && twin->second != index) {
            // Another hinting that gives the letter pixels of its own, keeps its foot on the
            // baseline and breaks none of its outline's parts and holes its own hinting kept.
            const bool shapeKept = ShapeOfGlyph(glyph, threshold) == designed;
            for (const THinting other :
                 {THinting::Auto, THinting::Native, THinting::Light, THinting::None}) {
                if (other == Hinting())
                    continue;
                partedHinting_[byte] = other;
                RenderedGlyph redrawn = Render(byte);
                InkPixels redrawnPixels = InkPixelsOf(redrawn, threshold);
                if (redrawn.Ink.Bottom == glyph.Ink.Bottom && !drawn.count(redrawnPixels) &&
                    (!shapeKept || ShapeOfGlyph(redrawn, threshold) == designed)) {
                    glyph = std::move(redrawn);
                    pixels = std::move(redrawnPixels);
                    break;
                }
                partedHinting_.erase(byte);
            }
        }
        drawn.emplace(std::move(pixels), index);
        keep(byte, std::move(glyph));
    }
}
