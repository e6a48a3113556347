// A written .gdf read back by libgd itself: its string drawing shows exactly the stored pixels.
#include "gdfont/gd_font_file.h"
#include "tests/file_bytes.h"
#include "tests/fixture_font.h"

#include <gd.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <memory>

namespace {

struct GdImageDeleter {
    void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};

} // namespace

TEST(LibGd, DrawsWrittenGlyphsPixelForPixel) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("fixture.gdf").toStdString();
    WriteGdFontFile(path, FixtureFont(10));
    std::string bytes = readBytes(path);
    ASSERT_GE(bytes.size(), 16u);

    // The file's header is the in-memory font struct's first four fields on this machine.
    gdFont font{};
    std::memcpy(&font.nchars, bytes.data() + 0, 4);
    std::memcpy(&font.offset, bytes.data() + 4, 4);
    std::memcpy(&font.w, bytes.data() + 8, 4);
    std::memcpy(&font.h, bytes.data() + 12, 4);
    font.data = bytes.data() + 16;
    ASSERT_EQ(224, font.nchars);
    ASSERT_EQ(32, font.offset);
    ASSERT_EQ(bytes.size(), 16u + std::size_t(font.nchars) * font.w * font.h);

    const std::string text = "A W!\xC9\xFF~";
    std::unique_ptr<gdImage, GdImageDeleter> image(
        gdImageCreate(font.w * int(text.size()), font.h));
    const int white = gdImageColorAllocate(image.get(), 255, 255, 255);
    const int black = gdImageColorAllocate(image.get(), 0, 0, 0);
    gdImageString(image.get(), &font, 0, 0,
                  reinterpret_cast<unsigned char *>(const_cast<char *>(text.c_str())), black);

    TCanvas canvas;
    canvas.SetFont(FixtureFont(10));
    GlyphCell cell(std::size_t(font.w) * font.h);
    int ink = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        RasterizeGlyph(canvas, static_cast<unsigned char>(text[i]), cell, {font.w, font.h});
        for (int y = 0; y < font.h; ++y)
            for (int x = 0; x < font.w; ++x) {
                const int pixel = gdImageGetPixel(image.get(), int(i) * font.w + x, y);
                ASSERT_EQ(cell[y * font.w + x] ? black : white, pixel)
                    << "character " << i << " pixel " << x << "," << y;
                ink += pixel == black;
            }
    }
    EXPECT_GT(ink, 80) << "the text drew too little ink to show anything";
}

// Glyphs whose ink leaves the font's metrics keep all of it in the whole cell, and libgd draws
// them on one baseline: every glyph that stands on the baseline ends on the same row.
TEST(LibGd, DrawsWholeCellsOnOneBaseline) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("ink.gdf").toStdString();
    const CellSize cell = WriteGdFontFile(path, FixtureInkFont(10));
    std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 16u + 224u * cell.Width * cell.Height);
    gdFont font{};
    std::memcpy(&font.nchars, bytes.data(), 16);
    font.data = bytes.data() + 16;

    // A, the ink left of the pen, above the ascent, below the descent, past the advance, B.
    const std::string text = "A\xA1\xA2\xA3\xA4"
                             "B";
    std::unique_ptr<gdImage, GdImageDeleter> image(
        gdImageCreate(font.w * int(text.size()), font.h));
    gdImageColorAllocate(image.get(), 255, 255, 255);
    const int black = gdImageColorAllocate(image.get(), 0, 0, 0);
    gdImageString(image.get(), &font, 0, 0,
                  reinterpret_cast<unsigned char *>(const_cast<char *>(text.c_str())), black);
    struct Extent {
        int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
    };
    std::vector<Extent> ink(text.size());
    for (int y = 0; y < font.h; ++y)
        for (int x = 0; x < gdImageSX(image.get()); ++x)
            if (gdImageGetPixel(image.get(), x, y) == black) {
                Extent &e = ink[std::size_t(x / font.w)];
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                e.left = std::min(e.left, x % font.w);
                e.right = std::max(e.right, x % font.w);
            }
    // The shared baseline is 2 rows down (the ink above the ascent) plus the 8-pixel ascent.
    const int baseline = 2 + 8;
    for (std::size_t i : {0, 1, 4, 5})
        EXPECT_EQ(baseline - 1, ink[i].bottom) << "character " << i;
    EXPECT_EQ(ink[1].left, 0) << "ink left of the pen is kept";
    EXPECT_EQ(ink[2].top, 0) << "ink above the ascent is kept";
    EXPECT_EQ(ink[3].bottom, font.h - 1) << "ink below the descent is kept";
    EXPECT_EQ(ink[4].right, font.w - 1) << "ink past the advance is kept";
    EXPECT_EQ(ink[3].top, baseline) << "the descender hangs from the baseline";
}
