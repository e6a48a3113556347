#include "graphics/hinting_choice.h"

#include "graphics/charset.h"
#include "graphics/font_face.h"
#include "graphics/glyph_ink.h"
#include "graphics/glyph_set.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The defects by which the autohinter has to beat the font's own hinting to be chosen: within a
// few, the counts disagree with the other defects (stems, characters outside the letters) as often
// as not, and the face's own hinting is what its designer drew.
constexpr int kAutoMargin = 5;

// Returns the topology defects of set's glyphs of bytes against their outlines' shapes.
int defects(GlyphSet &set, const std::vector<unsigned char> &bytes,
            const std::vector<GlyphShape> &outlines, int threshold) {
    int count = 0;
    std::map<InkPixels, std::vector<unsigned>> alike; // glyph indexes by picture
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const RenderedGlyph &g = set.Glyph(bytes[i]);
        if (ShapeOfGlyph(g, threshold) != outlines[i])
            ++count;
        alike[InkPixelsOf(g, threshold)].push_back(set.GlyphIndex(bytes[i]));
    }
    for (const auto &[picture, same] : alike)
        for (std::size_t a = 0; a < same.size(); ++a)
            for (std::size_t b = a + 1; b < same.size(); ++b)
                count += same[a] != same[b] ? 1 : 0;
    return count;
}

// Returns twice the signed area of points first to last of o.
double signedArea(const FT_Outline &o, int first, int last) {
    double area = 0;
    for (int p = first; p <= last; ++p) {
        const FT_Vector &a = o.points[p], &b = o.points[p == last ? first : p + 1];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area;
}

} // namespace

GlyphShape ShapeOfOutline(const FT_Outline &outline) {
    std::vector<double> areas;
    double largest = 0;
    for (int c = 0, first = 0; c < outline.n_contours; first = outline.contours[c++] + 1) {
        // A contour of fewer than three points draws nothing.
        if (outline.contours[c] - first < 2)
            continue;
        areas.push_back(signedArea(outline, first, outline.contours[c]));
        largest = std::abs(areas.back()) > std::abs(largest) ? areas.back() : largest;
    }
    GlyphShape shape;
    for (const double area : areas)
        ++((area > 0) == (largest > 0) ? shape.Parts : shape.Holes);
    return shape;
}

THinting MeasuredHinting(const TFont &font) {
    const std::string page = font.EffectiveCodePage();
    if (font.PixelSize() == 0 || font.PixelSize() > kMostMeasuredPixels || page.empty())
        return THinting::Native;
    TFont native = font, autohinted = font;
    native.Hinting = THinting::Native;
    autohinted.Hinting = THinting::Auto;
    const std::shared_ptr<GlyphSet> nativeSet = GlyphSet::Of(native);
    // A bitmap face has no outline to measure against.
    if (!nativeSet->Scalable())
        return THinting::Native;
    std::vector<unsigned char> bytes;
    const ByteDecodeTable &decode = DecodeTableOf(page);
    for (int byte = 33; byte < 256; ++byte) {
        const char32_t c = decode[byte];
        if ((c < 0x7F || (c >= 0xC0 && c != 0xFFFD)) &&
            nativeSet->HasGlyph(static_cast<unsigned char>(byte)))
            bytes.push_back(static_cast<unsigned char>(byte));
    }
    if (bytes.empty())
        return THinting::Native;
    std::vector<GlyphShape> outlines;
    for (const unsigned char byte : bytes)
        outlines.push_back(nativeSet->DesignedShape(byte));
    const std::shared_ptr<GlyphSet> autoSet = GlyphSet::Of(autohinted);
    const int threshold = font.Smooth ? font.Threshold : 0;
    return defects(*autoSet, bytes, outlines, threshold) + kAutoMargin <
                   defects(*nativeSet, bytes, outlines, threshold)
               ? THinting::Auto
               : THinting::Native;
}

THinting HintingDrawn(const TFont &font) {
    return font.Hinting == THinting::Best ? GlyphSet::Of(font)->Hinting() : font.Hinting;
}

std::string HintingText(const TFont &font) {
    // No pixel is drawn at size 0, so no hinting is either.
    if (font.PixelSize() == 0)
        return std::string();
    const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
    if (!set->Scalable())
        return std::string();
    const std::string drawn = std::string("hinting: ") + HintingName(set->Hinting());
    return font.Hinting == THinting::Best ? drawn + " (best for this size)" : drawn;
}
