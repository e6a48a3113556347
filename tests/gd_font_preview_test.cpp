// A GD font file in the preview: what can be read of a damaged file, and its glyphs drawn in the
// rendered preview's grid and colours.
#include "gdfont/gd_font_readable.h"
#include "gdfont/preview.h"
#include "gdfont/test_hooks.h"
#include "tests/fixture_font.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks how GD font bytes are read back and drawn as a preview. Small files are put together by
// hand from four header fields and glyph bytes, or written from a fixture font; complete ones go
// through ParseGdFont, damaged ones through the diagnosis and readableGdFont. The resulting font
// is then compared field by field, or drawn with DrawGdFontPreview into a bitmap whose pixels are
// compared with a pattern or with RenderPreview's picture.
Bytes gdFile(std::int32_t count, std::int32_t first, std::int32_t w, std::int32_t h,
             const Bytes &glyphs, bool bigEndian = false) {
    Bytes out;
    for (std::int32_t field : {count, first, w, h}) {
        const auto v = static_cast<std::uint32_t>(field);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * (bigEndian ? 3 - i : i))));
    }
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    return out;
}

// Two glyphs of 3 x 2 pixels: "#.#" over ".#.", and "###" over "..#" whose last byte is a 2.
const Bytes kTwoGlyphs = {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 2};

// The diagnosis must be made from the same bytes that are then read, as readableGdFont takes both.
// Unlike parsed(), this is the way in for files that are cut short or have a senseless header.
GdFont readable(const Bytes &file) {
    return readableGdFont(file.data(), file.size(), DiagnoseGdFont(file.data(), file.size()));
}

GdFont parsed(const Bytes &file) {
    return ParseGdFont(file.data(), file.size(), "test.gdf");
}

Bytes fileOf(const TFont &font) {
    Bytes bytes;
    WriteGdFont(
        [&](const void *p, std::size_t n) {
            bytes.insert(bytes.end(), static_cast<const std::uint8_t *>(p),
                         static_cast<const std::uint8_t *>(p) + n);
        },
        font);
    return bytes;
}

// Gathers the distinct colours of a picture, so a test can state that nothing but the background
// was drawn.
std::set<TColor> colorsIn(TBitmap &bitmap) {
    std::set<TColor> colors;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            colors.insert(bitmap.Canvas().Pixel(x, y));
    return colors;
}

} // namespace

// The glyph count in the result comes from the bytes present, not from the header alone. With a 3
// x 2 cell a glyph takes 6 bytes, so a body of 11 holds one complete glyph and the 5 bytes after
// it are dropped.
TEST(ReadableGdFont, KeepsEveryCompleteGlyphUnderTheHeaderThatMakesSense) {
    Bytes trailing = gdFile(2, 'A', 3, 2, kTwoGlyphs);
    trailing.insert(trailing.end(), {7, 7, 7});
    const struct Case {
        const char *name;
        Bytes file;
        GdFontHeader header; // as read, nchars counting complete glyphs
        Bytes glyphs;
    } cases[] = {
        {"a loadable file whole", gdFile(2, 'A', 3, 2, kTwoGlyphs), {2, 'A', 3, 2}, kTwoGlyphs},
        {"a body one byte short keeps the first glyph",
         gdFile(2, 'A', 3, 2, Bytes(kTwoGlyphs.begin(), kTwoGlyphs.end() - 1)),
         {1, 'A', 3, 2},
         Bytes(kTwoGlyphs.begin(), kTwoGlyphs.begin() + 6)},
        {"a header alone keeps the cell and no glyph",
         gdFile(2, 'A', 3, 2, {}),
         {0, 'A', 3, 2},
         {}},
        {"bytes after the last glyph are left out", trailing, {2, 'A', 3, 2}, kTwoGlyphs},
        {"a big-endian header is read that way",
         gdFile(2, 'A', 3, 2, kTwoGlyphs, true),
         {2, 'A', 3, 2},
         kTwoGlyphs},
        {"a file shorter than the header", Bytes{1, 2, 3}, {}, {}},
        {"a zero glyph count", gdFile(0, 32, 3, 2, kTwoGlyphs), {}, {}},
        {"a negative width", gdFile(2, 32, -3, 2, kTwoGlyphs), {}, {}},
        {"a huge cell announced by a tiny file reads nothing more",
         gdFile(1, 32, 1 << 15, 1 << 15, kTwoGlyphs),
         {0, 32, 1 << 15, 1 << 15},
         {}},
        {"any first code and count",
         gdFile(1, -5, 3, 2, Bytes(kTwoGlyphs.begin() + 6, kTwoGlyphs.end())),
         {1, -5, 3, 2},
         Bytes(kTwoGlyphs.begin() + 6, kTwoGlyphs.end())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two outcomes without glyphs differ: a header that makes no sense yields all zeros, while
        // a plausible one keeps its cell. The 32768 x 32768 cell would need 2^30 bytes per glyph
        // and the file has 12, so the count becomes 0 but the size stays.
        const GdFont font = readable(c.file);
        EXPECT_EQ(c.header.nchars, font.Header.nchars);
        EXPECT_EQ(c.header.offset, font.Header.offset);
        EXPECT_EQ(c.header.w, font.Header.w);
        EXPECT_EQ(c.header.h, font.Header.h);
        EXPECT_EQ(c.glyphs, font.Glyphs);
    }
}

// The file of a font, drawn from its bytes, looks exactly like the rendered preview of that
// font in every colour: the same grid, the same background and ink, the same strips left over.
// Smoothed slanted glyphs have faint edges, which are ink in the file for pale colours too.
TEST(GdFontPreview, AFontsFileLooksLikeItsRenderedPreview) {
    const TColor colors[] = {clBlack,      clRed,     clWhite, RGBColor(0xEF, 0xF0, 0xF1),
                             clWindowText, 0x00808080};
    // With the plain fixture's 8 x 10 cell, 100 leaves a strip of 4 pixels and 471 one of 7 beside
    // the last column, and a width of 5 is narrower than a single cell.
    const std::pair<int, int> sizes[] = {{100, 200}, {471, 180}, {5, 40}};
    TFont smooth = FixtureInkFont(10);
    smooth.Smooth = true;
    smooth.Style = {fsItalic};
    const TFont fonts[] = {FixtureFont(10), smooth};
    for (const TFont &base : fonts) {
        // Converted once per font, before any colour is chosen: the file stores only ink or no
        // ink, so the same bytes have to serve every colour below.
        const GdFont file = parsed(fileOf(base));
        for (TColor color : colors)
            for (const auto &[width, height] : sizes) {
                SCOPED_TRACE(::testing::Message()
                             << std::hex << "colour 0x" << color << std::dec << ", picture "
                             << width << " x " << height << (base.Smooth ? ", smooth" : ""));
                TFont font = base;
                font.Color = color;
                TBitmap rendered(width, height), drawn(width, height);
                const CellSize renderedCell = RenderPreview(rendered, font, GdCharacterSet());
                const CellSize drawnCell = DrawGdFontPreview(drawn, file, color);
                // Checked before the pixels, since the grid follows from the cell size and a
                // different cell would make nearly every pixel comparison fail.
                ASSERT_EQ(renderedCell, drawnCell);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(rendered.Canvas().Pixel(x, y), drawn.Canvas().Pixel(x, y))
                            << "pixel " << x << "," << y;
            }
    }
}

// Cells straight from the bytes: any non-zero byte is ink, glyph i in column i mod columns.
TEST(GdFontPreview, EveryNonZeroByteIsInkInItsGridCell) {
    // The third glyph uses 9 and 255 as ink, and the second ends in a 2. The first code, 200, has
    // no influence on the place: the first glyph still goes into the top left cell.
    const GdFont font =
        parsed(gdFile(3, 200, 3, 2, {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 2, 0, 9, 0, 255, 0, 0}));
    TBitmap preview(7, 5); // two columns of 3 pixels and a strip of 1; two rows and a strip of 1
    EXPECT_EQ((CellSize{3, 2}), DrawGdFontPreview(preview, font, clRed));
    // With two columns, glyph 2 goes to column 2 mod 2 = 0 of the second row. The cell beside it,
    // the last column and the last row hold no glyph and show the inverted ink colour.
    const char *expected[] = {
        "#.####.", ".#...#.", ".#.....", "#......", ".......",
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(expected[y][x] == '#' ? clRed : InvertColor(clRed),
                      preview.Canvas().Pixel(x, y))
                << "pixel " << x << "," << y;
}

TEST(GdFontPreview, DegenerateCasesDrawWhatFits) {
    {
        SCOPED_TRACE("a cell wider than the picture shows one clipped column");
        const GdFont font = parsed(gdFile(2, 'A', 3, 2, kTwoGlyphs));
        // Not even one 3-pixel cell fits into a width of 2, yet one column is still drawn. The two
        // glyphs stand one above the other without their third pixel column, so the lower row of
        // the second glyph, "..#", loses its only ink.
        TBitmap preview(2, 4);
        DrawGdFontPreview(preview, font, clBlack);
        const char *expected[] = {"#.", ".#", "##", ".."};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(expected[y][x] == '#' ? clBlack : clWhite, preview.Canvas().Pixel(x, y))
                    << x << "," << y;
    }
    {
        SCOPED_TRACE("no complete glyph shows the background alone");
        // Three bytes are half a glyph, so the font keeps its 3 x 2 cell but has no glyph to draw,
        // even though the bytes present are all ink.
        const GdFont font = readable(gdFile(2, 'A', 3, 2, {1, 1, 1}));
        TBitmap preview(20, 20);
        DrawGdFontPreview(preview, font, clBlack);
        EXPECT_EQ(std::set<TColor>{clWhite}, colorsIn(preview));
    }
    {
        SCOPED_TRACE("nothing readable at all");
        TBitmap preview(20, 20);
        // Two bytes don't make a header, so the font arrives with a cell of 0 x 0, and the drawing
        // has to manage without dividing the picture by it.
        DrawGdFontPreview(preview, readable(Bytes{1, 2}), clBlack);
        EXPECT_EQ(std::set<TColor>{clWhite}, colorsIn(preview));
    }
    {
        SCOPED_TRACE("an empty picture");
        // There is no pixel to look at here, so the test asks only that a valid font can be drawn
        // without an exception.
        TBitmap preview(0, 0);
        EXPECT_NO_THROW(
            DrawGdFontPreview(preview, parsed(gdFile(2, 'A', 3, 2, kTwoGlyphs)), clBlack));
    }
}
