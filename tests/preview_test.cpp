// The glyph preview: colours, layout, and agreement with what the font file stores.
#include "gdfont/preview.h"
#include "tests/fixture_font.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::set<TColor> colorsIn(TBitmap &bitmap) {
    std::set<TColor> colors;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            colors.insert(bitmap.Canvas().Pixel(x, y));
    return colors;
}

} // namespace

TEST(InvertColor, ComplementsTheStoredBytesWithoutResolvingSystemColours) {
    const std::pair<TColor, TColor> cases[] = {
        {clBlack, 0x00FFFFFF},
        {clRed, 0x00FFFF00},
        {clWhite, 0x00000000},
        {clWindowText, 0x00FFFFF7},
        {static_cast<TColor>(0x12345678), 0x00CBA987},
    };
    for (const auto &[color, inverted] : cases)
        EXPECT_EQ(inverted, InvertColor(color)) << std::hex << "colour 0x" << color;
}

// The background is the complement of the colour drawn, unless the two are too alike to tell
// apart; then it is black or white, whichever stands out more.
TEST(PreviewBackground, ContrastsWithTheResolvedInk) {
    const std::pair<TColor, TColor> cases[] = {
        {clBlack, clWhite},
        {clWhite, clBlack},
        {clRed, 0x00FFFF00},
        {clNavy, 0x007FFFFF},
        {clGray, clBlack}, // 0x7F7F7F would hide it
        {RGBColor(0x90, 0x90, 0x90), clBlack},
        {RGBColor(0x60, 0x60, 0x60), clWhite},
        {clTeal, clWhite}, // its complement, a light red, is as dark for the eye
        {clPurple, 0x007FFF7F},
    };
    for (const auto &[color, background] : cases)
        EXPECT_EQ(background, PreviewBackground(color)) << std::hex << "colour 0x" << color;
    // A system colour is resolved before it is inverted.
    EXPECT_EQ(InvertColor(ColorToRGB(clWindowText)), PreviewBackground(clWindowText));
    EXPECT_NE(0x00FFFFF7, PreviewBackground(clWindowText));
}

// Each preview cell shows exactly the glyph the font file stores for that character.
TEST(Preview, CellsMatchTheFileAndSitInTheirGridPosition) {
    const TFont font = FixtureFont(10);
    TBitmap preview(100, 200); // 12 columns of 8 pixels, 19 rows of 10, strips left over
    const CellSize cell = RenderPreview(preview, font, GdCharacterSet());
    ASSERT_EQ((CellSize{8, 10}), cell);
    const int columns = 12;

    TCanvas canvas;
    canvas.SetFont(font);
    GlyphCell stored(cell.Width * cell.Height);
    const std::string chars = GdCharacterSet();
    for (int i = 0; i < int(chars.size()); ++i) {
        RasterizeGlyph(canvas, static_cast<unsigned char>(chars[i]), stored, cell);
        const int left = cell.Width * (i % columns), top = cell.Height * (i / columns);
        for (int y = 0; y < cell.Height; ++y)
            for (int x = 0; x < cell.Width; ++x) {
                const bool ink = preview.Canvas().Pixel(left + x, top + y) == clBlack;
                ASSERT_EQ(stored[y * cell.Width + x] == 1, ink)
                    << "glyph " << i << " pixel " << x << "," << y;
            }
    }
    // The strip right of the last column and everything below the last row is background.
    for (int y = 0; y < preview.Height(); ++y)
        for (int x = 0; x < preview.Width(); ++x) {
            const bool outsideGrid = x >= columns * cell.Width || y >= 19 * cell.Height ||
                                     (y >= 18 * cell.Height && x >= 8 * cell.Width);
            if (outsideGrid) {
                ASSERT_EQ(clWhite, preview.Canvas().Pixel(x, y)) << x << "," << y;
            }
        }
}

TEST(Preview, EveryPixelIsInkOrBackground) {
    struct Case {
        const char *name;
        TColor color;
        TColor ink;
        TColor background;
        bool smooth;
    } cases[] = {
        {"black on white", clBlack, clBlack, clWhite, false},
        {"white on black", clWhite, clWhite, clBlack, false},
        {"red on cyan", clRed, clRed, 0x00FFFF00, false},
        {"window text on the inverse of its resolved colour", clWindowText,
         ColorToRGB(clWindowText), InvertColor(ColorToRGB(clWindowText)), false},
        {"mid grey on black, not on another grey", clGray, clGray, clBlack, false},
        {"smoothed grey edges shown in full colour", clBlack, clBlack, clWhite, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFont font;
        font.SetName("DejaVu Sans");
        font.SetHeight(-15);
        font.Color = c.color;
        font.Smooth = c.smooth;
        TBitmap preview(471, 180);
        RenderPreview(preview, font, GdCharacterSet());
        EXPECT_EQ((std::set<TColor>{c.ink, c.background}), colorsIn(preview));
    }
}

TEST(Preview, DegenerateCellsDrawWhatFitsWithoutCrashing) {
    {
        SCOPED_TRACE("a cell wider than the picture shows one clipped column");
        TFont font = FixtureFont(10);
        font.SetHeight(-200);      // cells of 160 x 200
        TBitmap preview(100, 350); // the space in row 0, '!' with its ink in row 1
        const CellSize cell = RenderPreview(preview, font, GdCharacterSet());
        EXPECT_GT(cell.Width, preview.Width());
        EXPECT_EQ(1, PreviewColumns(preview.Width(), cell));
        EXPECT_EQ(2u, colorsIn(preview).size()) << "the glyphs show, clipped";
    }
    {
        SCOPED_TRACE("a cell of width 0 shows the background alone");
        TFont font = FixtureFont(10);
        font.SetHeight(0);
        TBitmap preview(100, 50);
        RenderPreview(preview, font, GdCharacterSet());
        EXPECT_EQ(std::set<TColor>{clWhite}, colorsIn(preview));
    }
    {
        SCOPED_TRACE("an empty picture");
        TBitmap preview(0, 0);
        EXPECT_NO_THROW(RenderPreview(preview, FixtureFont(10), GdCharacterSet()));
    }
}

// In every cell mode each preview cell shows exactly the glyph the font file stores, cut where
// the file cuts it.
// The even cell narrows the fixture's wide 'W' at its typical width of 6 pixels and centres every
// other character at a width of 9.
TEST(Preview, CellsAreTheFilesCellsInEveryMode) {
    const struct {
        TFont font;
        CellChoice cell;
    } cases[] = {
        {FixtureInkFont(10), CellMode::Whole},   {FixtureInkFont(10), CellMode::Tight},
        {FixtureInkFont(10), CellMode::Metrics}, {FixtureFont(10), CellMode::Even},
        {FixtureFont(10), {CellMode::Even, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(CellModeName(c.cell.Mode)) + " " + std::to_string(c.cell.Width));
        const TFont &font = c.font;
        std::string file;
        const CellSize cell = WriteGdFont(
            [&file](const void *p, std::size_t n) { file.append(static_cast<const char *>(p), n); },
            font, {}, c.cell);
        TBitmap preview(130, 300);
        ASSERT_EQ(cell, RenderPreview(preview, font, GdCharacterSet(), c.cell));
        const int columns = PreviewColumns(preview.Width(), cell);
        const std::size_t size = std::size_t(cell.Width) * cell.Height;
        for (int i = 0; i < 224; ++i) {
            const int left = cell.Width * (i % columns), top = cell.Height * (i / columns);
            if (top + cell.Height > preview.Height())
                break;
            for (int y = 0; y < cell.Height; ++y)
                for (int x = 0; x < cell.Width; ++x)
                    ASSERT_EQ(file[16 + i * size + y * cell.Width + x] == 1,
                              preview.Canvas().Pixel(left + x, top + y) == clBlack)
                        << "glyph " << i << " pixel " << x << "," << y;
        }
    }
}
