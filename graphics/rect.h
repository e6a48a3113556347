// A rectangle of pixels, shared by the canvas and the glyphs it draws.
#pragma once

#include <algorithm>

// The pixels from (Left, Top) up to but not including (Right, Bottom); empty when Right <= Left
// or Bottom <= Top.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// Returns the smallest rectangle that holds a and b; an empty one adds nothing.
inline TRect Unite(const TRect &a, const TRect &b) {
    if (b.Width() <= 0 || b.Height() <= 0)
        return a;
    if (a.Width() <= 0 || a.Height() <= 0)
        return b;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}
