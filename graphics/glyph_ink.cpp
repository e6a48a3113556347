#include "graphics/glyph_ink.h"

#include <algorithm>

TRect InkBoxOf(const RenderedGlyph &g) {
    int left = g.Width, right = -1, top = g.Height, bottom = -1;
    for (int row = 0; row < g.Height; ++row) {
        const std::uint8_t *line = g.Row(row);
        const auto lit = [&](int x) { return g.Bits ? RenderedGlyph::BitSet(line, x) : line[x]; };
        // Only each row's first and last ink count; the search stops at them.
        int first = 0, last = g.Width - 1;
        while (first < g.Width && !lit(first))
            ++first;
        if (first == g.Width)
            continue;
        while (!lit(last))
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, row);
        bottom = row;
    }
    if (right < 0)
        return {};
    return {g.X + left, g.Y + top, g.X + right + 1, g.Y + bottom + 1};
}

TRect Unite(const TRect &a, const TRect &b) {
    if (a.Width() <= 0 || a.Height() <= 0)
        return b;
    if (b.Width() <= 0 || b.Height() <= 0)
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}
