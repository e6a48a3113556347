#include "graphics/glyph_ink.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Returns true when pixel (x, y) of g is ink: any coverage at least threshold (1 for 0).
bool inkAt(const RenderedGlyph &g, int x, int y, int threshold) {
    if (x < 0 || y < 0 || x >= g.Width || y >= g.Height)
        return false;
    const std::uint8_t *row = g.Row(y);
    return g.Bits ? RenderedGlyph::BitSet(row, x) : row[x] >= std::max(1, threshold);
}

} // namespace

GlyphShape ShapeOfPicture(std::vector<signed char> ink, int w, int h) {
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

GlyphShape ShapeOfGlyph(const RenderedGlyph &g, int threshold) {
    // A frame of paper around the bitmap joins all the paper outside the glyph into one region.
    const int w = g.Width + 2, h = g.Height + 2;
    std::vector<signed char> ink(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[static_cast<std::size_t>(y) * w + x] = inkAt(g, x - 1, y - 1, threshold) ? 1 : 0;
    return ShapeOfPicture(std::move(ink), w, h);
}

InkPixels InkPixelsOf(const RenderedGlyph &g, int threshold) {
    InkPixels ink;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (inkAt(g, x, y, threshold))
                ink.emplace_back(g.X + x, g.Y + y);
    return ink;
}
