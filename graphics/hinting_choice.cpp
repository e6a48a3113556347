#include "graphics/hinting_choice.h"

#include "graphics/charset.h"
#include "graphics/glyph_set.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The defects by which the autohinter has to beat the font's own hinting to be chosen: within a
// few, the counts disagree with the other defects (stems, characters outside the letters) as often
// as not, and the face's own hinting is what its designer drew.
constexpr int kAutoMargin = 2;

// Returns true when pixel (x, y) of g is ink: any coverage at least threshold (1 for 0).
bool inkAt(const RenderedGlyph &g, int x, int y, int threshold) {
    if (x < 0 || y < 0 || x >= g.Width || y >= g.Height)
        return false;
    const std::uint8_t *row = g.Row(y);
    return g.Bits ? RenderedGlyph::BitSet(row, x) : row[x] >= std::max(1, threshold);
}

} // namespace

GlyphShape ShapeOfGlyph(const RenderedGlyph &g, int threshold) {
    // A frame of paper around the bitmap joins all the paper outside the glyph into one region.
    const int w = g.Width + 2, h = g.Height + 2;
    std::vector<signed char> ink(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y) * w + x] = inkAt(g, x - 1, y - 1, threshold) ? 1 : 0;
    GlyphShape shape;
    std::vector<int> todo;
    for (int start = 0; start < w * h; ++start) {
        const signed char kind = ink[start];
        if (kind < 0)
            continue;
        if (kind == 1)
            ++shape.Parts;
        else if (start != 0) // region 0 is the paper outside
            ++shape.Holes;
        ink[start] = -1;
        todo.assign(1, start);
        while (!todo.empty()) {
            const int at = todo.back(), x = at % w, y = at / w;
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy, next = ny * w + nx;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || ink[next] != kind ||
                        (kind == 0 && dx != 0 && dy != 0))
                        continue;
                    ink[next] = -1;
                    todo.push_back(next);
                }
        }
    }
    return shape;
}

namespace {

// The ink pixels of a glyph, by their place in the cell: two glyphs whose bitmaps differ in size
// draw the same pixels when these are equal.
using Picture = std::vector<std::pair<int, int>>;

Picture pictureOf(const RenderedGlyph &g, int threshold) {
    Picture ink;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (inkAt(g, x, y, threshold))
                ink.emplace_back(g.X + x, g.Y + y);
    return ink;
}

// Returns the topology defects of set's glyphs of bytes against their outlines' shapes.
int defects(GlyphSet &set, const std::vector<unsigned char> &bytes,
            const std::vector<GlyphShape> &outlines, int threshold) {
    int count = 0;
    std::map<Picture, std::vector<unsigned>> alike; // glyph indexes by picture
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const RenderedGlyph &g = set.Glyph(bytes[i]);
        if (ShapeOfGlyph(g, threshold) != outlines[i])
            ++count;
        alike[pictureOf(g, threshold)].push_back(set.GlyphIndex(bytes[i]));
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
