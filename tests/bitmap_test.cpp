// The bitmap's own pixels: a new bitmap is white, and FillRect paints exactly its rectangle,
// clipped, wherever the rows start in memory.
#include "graphics/canvas.h"

#include <gtest/gtest.h>

TEST(Bitmap, FillRectPaintsExactlyTheRectClippedToTheBitmap) {
    const struct {
        const char *name;
        TRect rect;
        TRect painted;
    } cases[] = {
        {"inside", {3, 1, 30, 4}, {3, 1, 30, 4}},
        {"one pixel", {5, 2, 6, 3}, {5, 2, 6, 3}},
        {"whole bitmap", {0, 0, 37, 5}, {0, 0, 37, 5}},
        {"over every edge", {-4, -2, 50, 9}, {0, 0, 37, 5}},
        {"whole rows from the middle", {0, 2, 37, 5}, {0, 2, 37, 5}},
        {"outside", {40, 0, 45, 5}, {0, 0, 0, 0}},
        {"empty", {10, 3, 10, 4}, {0, 0, 0, 0}},
    };
    // 37 pixels a row, so rows start at every alignment; the colour's bytes differ.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap(37, 5);
        bitmap.Canvas().Brush.Color = RGBColor(0x12, 0x34, 0x56);
        bitmap.Canvas().FillRect(c.rect);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 37; ++x) {
                const bool inside = x >= c.painted.Left && x < c.painted.Right &&
                                    y >= c.painted.Top && y < c.painted.Bottom;
                ASSERT_EQ(bitmap.Canvas().Pixel(x, y),
                          inside ? RGBColor(0x12, 0x34, 0x56) : clWhite)
                    << x << "," << y;
            }
    }
}

TEST(Bitmap, RowsFollowEachOtherWithoutPadding) {
    TBitmap bitmap(3, 4);
    EXPECT_EQ(bitmap.BytesPerLine(), 12);
    bitmap.Canvas().SetPixel(2, 1, clRed);
    EXPECT_EQ(bitmap.ScanLine(0)[3 + 2], TBitmap::NativePixel(clRed));
    EXPECT_EQ(bitmap.ScanLine(2), bitmap.ScanLine(0) + 6);
    bitmap.SetSize(5, 2);
    EXPECT_EQ(bitmap.BytesPerLine(), 20);
    EXPECT_EQ(bitmap.Canvas().Pixel(4, 1), clWhite);
    EXPECT_EQ(bitmap.Canvas().Pixel(5, 1), -1);
}
