/*
 * Counts a glyph's separate parts in two independent ways: from its unscaled outline, by gaps
 * between the heights its contours span, and from a pixel mask, by flood fill over 8 neighbours.
 */
#include "tests/outline_parts.h"

#include <algorithm>
#include <utility>

// Contours side by side count as one part, as only heights are compared; a failed load gives 0.
int OutlinePartsApart(FT_Face face, char32_t c) {
    if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return 0;
    const FT_Outline &o = face->glyph->outline;
    std::vector<std::pair<FT_Pos, FT_Pos>> spans;
    // The step reads the finished contour's last point before advancing, so first starts the next
    // contour.
    for (int contour = 0, first = 0; contour < o.n_contours; first = o.contours[contour++] + 1) {
        FT_Pos lo = o.points[first].y, hi = lo;
        for (int p = first; p <= o.contours[contour]; ++p)
            lo = std::min(lo, o.points[p].y), hi = std::max(hi, o.points[p].y);
        if (o.contours[contour] - first >= 2) // fewer points draw nothing
            spans.push_back({lo, hi});
    }
    std::sort(spans.begin(), spans.end());
    int parts = 0;
    FT_Pos top = 0;
    // Sorted spans 0..500, 100..400 and 600..700 give 2 parts: top stays 500 past the second, and
    // 600 lies above it.
    for (const auto &[lo, hi] : spans) {
        if (parts == 0 || lo > top) {
            ++parts;
            top = hi;
        } else {
            top = std::max(top, hi);
        }
    }
    return parts;
}

int InkParts(std::vector<std::uint8_t> mask, int width, int height) {
    int parts = 0;
    for (int start = 0; start < width * height; ++start) {
        if (!mask[start])
            continue;
        ++parts;
        std::vector<int> stack{start};
        mask[start] = 0;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = at % width + dx, y = at / width + dy;
                    if (x >= 0 && y >= 0 && x < width && y < height && mask[y * width + x]) {
                        // Clearing on push, not on pop, keeps a pixel from being stacked twice.
                        mask[y * width + x] = 0;
                        stack.push_back(y * width + x);
                    }
                }
        }
    }
    return parts;
}
