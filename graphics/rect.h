// A rectangle of pixels, shared by the canvas and the glyphs it draws.
#pragma once

// The pixels from (Left, Top) up to but not including (Right, Bottom); empty when Right <= Left
// or Bottom <= Top.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};
