// The even cell on installed faces: text as wide as the face sets it, within 1.3 times; the glyphs
// that fit exactly FreeType's monochrome rendering, centred; the narrowed ones as high as FreeType
// draws them; a monospaced face's file the whole cell's, byte for byte.
#include "gdfont/gd_font_file.h"
#include "graphics/canvas.h"
#include "graphics/face_coverage.h"
#include "graphics/font_face.h"
#include "graphics/test_hooks.h"
#include "tests/fixture_font.h"
#include "tests/skip.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

struct FtDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// A written font file: its header fields and glyph bytes.
struct Written {
    CellSize cell;
    std::string bytes;
    const std::uint8_t *glyph(int code) const {
        return reinterpret_cast<const std::uint8_t *>(bytes.data()) + 16 +
               std::size_t(code - 32) * cell.Width * cell.Height;
    }
};

Written write(const TFont &font, const CellChoice &cell) {
    Written w;
    w.cell = WriteGdFont(
        [&w](const void *p, std::size_t n) { w.bytes.append(static_cast<const char *>(p), n); },
        font, {}, cell);
    return w;
}

// The first and last rows of a glyph with ink, or {-1, -1}.
std::pair<int, int> inkRows(const std::uint8_t *glyph, const CellSize &cell) {
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < cell.Height; ++y)
        for (int x = 0; x < cell.Width; ++x)
            if (glyph[y * cell.Width + x]) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
            }
    return rows;
}

} // namespace

TEST(EvenCell, ProportionalFacesReadLikeTheFace) {
    FT_Library raw = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&raw));
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(raw);
    const std::string pangram = "The quick brown fox jumps over the lazy dog, 0123456789";
    const struct {
        const char *family;
        TFontStyles style;
    } faces[] = {{"DejaVu Sans", {}},     {"DejaVu Sans", {fsBold}}, {"DejaVu Serif", {}},
                 {"Liberation Sans", {}}, {"Liberation Serif", {}},  {"FreeSerif", {}},
                 {"FreeSans", {fsItalic}}};
    for (const auto &f : faces)
        for (int pixels : {11, 16, 24, 40}) {
            const TFont font = SystemFont(f.family, pixels, f.style);
            SCOPED_TRACE(std::string(f.family) + " " + std::to_string(pixels) + " px" +
                         (f.style.Bits() ? " styled" : ""));
            const FontFace face = DrawnFace(font);
            ASSERT_FALSE(face.Substitute) << f.family << " is not installed";
            ASSERT_FALSE(face.SyntheticBold || face.SyntheticItalic);
            FT_Face rawFace = nullptr;
            ASSERT_EQ(0, FT_New_Face(library.get(), face.File.c_str(), face.Index, &rawFace));
            std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
            FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(pixels));
            const auto advance = [&](unsigned char ch) {
                EXPECT_EQ(0, FT_Load_Char(rawFace, ch, FT_LOAD_TARGET_MONO));
                return int((rawFace->glyph->advance.x + 32) >> 6);
            };

            // The typical width: the mean advance of a-z and 0-9, rounded.
            int sum = 0;
            for (const char *range : {"az", "09"})
                for (char ch = range[0]; ch <= range[1]; ++ch)
                    sum += advance(static_cast<unsigned char>(ch));
            const int typical = (2 * sum + 36) / 72;

            const Written even = write(font, CellMode::Even);
            const Written whole = write(font, CellMode::Whole);
            TCanvas canvas;
            canvas.SetFont(font);
            EXPECT_EQ(EvenCellWidth(canvas), typical);
            // Narrowing keeps every row: the height and the baseline are the whole cell's, but
            // for a row where a narrowed accented letter needs more or less room to keep its
            // accent apart.
            EXPECT_LE(std::abs(even.cell.Height - whole.cell.Height), 1);
            const int baseline = LayoutCell(canvas, CellMode::Even).Y + canvas.Ascent();
            EXPECT_LE(std::abs(LayoutCell(canvas, CellMode::Whole).Y + canvas.Ascent() - baseline),
                      1);
            EXPECT_GE(even.cell.Width, typical);
            EXPECT_LE(even.cell.Width, typical + 2);

            int set = 0;
            for (unsigned char ch : pangram)
                set += advance(ch);
            const double ratio = double(pangram.size()) * even.cell.Width / set;
            EXPECT_LE(ratio, 1.3) << "cell " << even.cell.Width << ", the face sets " << set;
            std::printf("%s%s %d px: cell %d (whole %d), pangram %d px as GD draws it, %d as "
                        "the face sets it: %.2f (whole %.2f)\n",
                        f.family, f.style.Bits() ? " (styled)" : "", pixels, even.cell.Width,
                        whole.cell.Width, int(pangram.size()) * even.cell.Width, set, ratio,
                        double(pangram.size()) * whole.cell.Width / set);

            for (int code = 33; code < 127; ++code) {
                SCOPED_TRACE("code " + std::to_string(code));
                const int own = advance(static_cast<unsigned char>(code));
                ASSERT_EQ(0, FT_Load_Char(rawFace, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
                const FT_GlyphSlot g = rawFace->glyph;
                const FT_Bitmap &b = g->bitmap;
                const std::uint8_t *glyph = even.glyph(code);
                const int pen = (even.cell.Width - own) / 2;
                const int left = pen + g->bitmap_left, top = baseline - g->bitmap_top;
                std::pair<int, int> ftRows{-1, -1}, ftColumns{1 << 20, -1};
                for (int by = 0; by < int(b.rows); ++by)
                    for (int bx = 0; bx < int(b.width); ++bx)
                        if (b.buffer[by * b.pitch + (bx >> 3)] & (0x80 >> (bx & 7))) {
                            ftRows = {ftRows.first < 0 ? top + by : ftRows.first, top + by};
                            ftColumns = {std::min(ftColumns.first, left + bx),
                                         std::max(ftColumns.second, left + bx)};
                        }
                // Characters of several parts drawn apart, whose parts may be moved apart.
                const bool parts = std::string("!:;=?ij").find(char(code)) != std::string::npos;
                if (own > typical || ftColumns.first < 0 || ftColumns.second >= even.cell.Width ||
                    parts) {
                    // Narrowed, or moved to keep its ink or its parts apart: the rows FreeType
                    // inks, give or take the one row a thin tip (the apex of an A, the end of a
                    // stroke) gains or loses when the narrower outline is rasterised, or a part
                    // moved by a pixel.
                    const std::pair<int, int> rows = inkRows(glyph, even.cell);
                    EXPECT_LE(std::abs(rows.first - ftRows.first), 1);
                    EXPECT_LE(std::abs(rows.second - ftRows.second), 1);
                    continue;
                }
                // Fits: centred, left and right margins at most a pixel apart, and exactly
                // FreeType's pixels there.
                EXPECT_LE(std::abs(pen - (even.cell.Width - own - pen)), 1);
                for (int y = 0; y < even.cell.Height; ++y)
                    for (int x = 0; x < even.cell.Width; ++x) {
                        const int bx = x - left, by = y - top;
                        const bool ft = bx >= 0 && by >= 0 && bx < int(b.width) &&
                                        by < int(b.rows) &&
                                        (b.buffer[by * b.pitch + (bx >> 3)] & (0x80 >> (bx & 7)));
                        ASSERT_EQ(ft, glyph[y * even.cell.Width + x] != 0)
                            << "pixel " << x << "," << y;
                    }
            }
        }
}

// A face whose characters all have one advance needs no centring and no narrowing: even is
// whole, byte for byte.
TEST(EvenCell, MonospacedFaceIsTheWholeCellByteForByte) {
    const struct {
        const char *name;
        TFont font;
    } cases[] = {
        {"DejaVu Sans Mono 13", SystemFont("DejaVu Sans Mono", 13)},
        {"DejaVu Sans Mono 16 bold", SystemFont("DejaVu Sans Mono", 16, {fsBold})},
        {"Liberation Mono 16", SystemFont("Liberation Mono", 16)},
        {"Liberation Mono 27 italic", SystemFont("Liberation Mono", 27, {fsItalic})},
        {"FreeMono 20", SystemFont("FreeMono", 20)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Written whole = write(c.font, CellMode::Whole);
        const Written even = write(c.font, CellMode::Even);
        EXPECT_EQ(even.cell, whole.cell);
        EXPECT_TRUE(even.bytes == whole.bytes) << "the files differ";
    }
}

// Narrowing to a width by hand scales only across: a letter with flat top and bottom keeps
// exactly its rows however narrow the cell, and the cell keeps its height.
TEST(EvenCell, NarrowGlyphsKeepTheirRows) {
    for (const char *family : {"DejaVu Sans", "Liberation Serif"})
        for (int width : {3, 5, 8}) {
            SCOPED_TRACE(std::string(family) + " width " + std::to_string(width));
            const TFont font = SystemFont(family, 20);
            const Written even = write(font, CellChoice(CellMode::Even, width));
            const Written whole = write(font, CellMode::Whole);
            EXPECT_EQ(even.cell, (CellSize{width, whole.cell.Height}));
            for (unsigned char ch : std::string("EHILTZ")) {
                SCOPED_TRACE(std::string(1, char(ch)));
                EXPECT_EQ(inkRows(even.glyph(ch), even.cell), inkRows(whole.glyph(ch), whole.cell));
            }
        }
}

namespace {

// Returns the number of ink pixels of each glyph of a written file, from code 32.
std::vector<int> inkPerGlyph(const Written &w) {
    std::vector<int> counts;
    const std::size_t cell = std::size_t(w.cell.Width) * w.cell.Height;
    for (int code = 32; code < 256; ++code)
        counts.push_back(int(std::count(w.glyph(code), w.glyph(code) + cell, 1)));
    return counts;
}

// Returns row y of glyph as '#' (ink) and '.'.
std::string rowOf(const std::uint8_t *glyph, const CellSize &cell, int y) {
    std::string row;
    for (int x = 0; x < cell.Width; ++x)
        row += glyph[y * cell.Width + x] ? '#' : '.';
    return row;
}

} // namespace

// A bitmap glyph has no outline to narrow: where a proportional bitmap font draws wider than its
// typical character, the even cell grows to hold it, and every glyph keeps all its pixels.
TEST(EvenCell, ABitmapFontsWideGlyphsGrowTheCell) {
    char folder[] = "/tmp/even_cell_test.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/wide.bdf";
    const auto glyph = [](const char *name, int code, int advance, const char *box,
                          const char *rows) {
        return std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code) +
               "\nSWIDTH 500 0\nDWIDTH " + std::to_string(advance) + " 0\nBBX " + box +
               "\nBITMAP\n" + rows + "ENDCHAR\n";
    };
    {
        std::ofstream bdf(file);
        // i and m make a typical width of 5; m's ink is 7 wide, W's 11: W fills the cell.
        bdf << "STARTFONT 2.1\nFONT -glyphorn-test-medium-r-normal--8-80-75-75-p-50-iso10646-1\n"
               "SIZE 8 75 75\nFONTBOUNDINGBOX 11 8 0 -1\nSTARTPROPERTIES 3\n"
               "FONT_ASCENT 7\nFONT_DESCENT 1\nDEFAULT_CHAR 105\nENDPROPERTIES\nCHARS 3\n"
            << glyph("i", 'i', 2, "1 6 0 0", "80\n00\n80\n80\n80\n80\n")
            << glyph("m", 'm', 8, "7 4 0 0", "FC\n92\n92\n92\n")
            << glyph("W", 'W', 11, "11 7 0 0", "8020\n8020\n8420\n4440\n4A40\n3180\n2080\n")
            << "ENDFONT\n";
    }
    TFont font = FixtureFont(8);
    font.FontFile = file;
    const Written even = write(font, CellMode::Even);
    const Written whole = write(font, CellMode::Whole);
    EXPECT_EQ(even.cell, (CellSize{11, whole.cell.Height}));
    EXPECT_EQ(inkPerGlyph(even), inkPerGlyph(whole));
    const std::vector<std::string> w = {"#.........#", "#.........#", "#....#....#", ".#...#...#.",
                                        ".#..#.#..#.", "..##...##..", "..#.....#.."};
    const int top = inkRows(even.glyph('W'), even.cell).first;
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(rowOf(even.glyph('W'), even.cell, top + y), w[y]) << "row " << y;
    // A width by hand narrower than every glyph is held the same way.
    const Written narrow = write(font, CellChoice(CellMode::Even, 1));
    EXPECT_EQ(narrow.cell.Width, 11);
    EXPECT_EQ(inkPerGlyph(narrow), inkPerGlyph(whole));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// The proportional fonts of Debian's bitmap font packages, every one: the even cell holds all of
// each glyph's pixels.
TEST(EvenCell, EveryProportionalBitmapFontOfTheXPackagesKeepsItsPixels) {
    int fonts = 0;
    for (const char *folder : {"/usr/share/fonts/X11/75dpi", "/usr/share/fonts/X11/100dpi"}) {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().string().find(".pcf") != std::string::npos)
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const std::filesystem::path &file : files) {
            SCOPED_TRACE(file.string());
            TFont font = FixtureFont(12);
            font.FontFile = file.string();
            font.CodePage = "ISO-8859-1";
            if (TooFewGlyphs(CoverageOf(font))) { // a symbol font (symb08): its own codes
                font.CodePage.clear();
                font.Charset = SYMBOL_CHARSET;
            }
            const Written whole = write(font, CellMode::Whole);
            const Written even = write(font, CellMode::Even);
            ASSERT_EQ(inkPerGlyph(even), inkPerGlyph(whole));
            ++fonts;
        }
    }
    if (fonts == 0)
        GLYPHORN_SKIP("xfonts-75dpi and xfonts-100dpi give the fonts");
    std::printf("%d bitmap fonts in the even cell\n", fonts);
}

// Characters narrowed into the even cell come out alike where the hinting at the narrow width
// draws them so (an O and a 0, accented capitals whose accents are a pixel each): each is then
// drawn with another hinting that gives it pixels of its own.
TEST(EvenCell, NarrowedCharactersAreNotDrawnAlike) {
    const std::vector<std::string> groups = {"O0", "\xC0\xC1\xC2\xC3", "\xC8\xC9\xCA",
                                             "\xD2\xD3\xD4\xD5", "\xD9\xDA\xDB"};
    for (const char *family : {"DejaVu Sans", "Liberation Sans", "FreeSans"})
        for (int pixels : {10, 11, 12, 13, 14}) {
            SCOPED_TRACE(std::string(family) + " " + std::to_string(pixels) + " px");
            const Written even = write(SystemFont(family, pixels), CellMode::Even);
            const std::size_t cell = std::size_t(even.cell.Width) * even.cell.Height;
            for (const std::string &group : groups)
                for (std::size_t a = 0; a < group.size(); ++a)
                    for (std::size_t b = a + 1; b < group.size(); ++b) {
                        const int first = static_cast<unsigned char>(group[a]);
                        const int second = static_cast<unsigned char>(group[b]);
                        EXPECT_FALSE(std::equal(even.glyph(first), even.glyph(first) + cell,
                                                even.glyph(second)))
                            << "codes " << first << " and " << second << " drawn alike";
                    }
        }
}

// Narrowing renders glyphs at other sizes and hintings: the glyphs the other cells draw after it
// are those they draw in a fresh start.
TEST(EvenCell, TheOtherCellsDrawTheSameAfterIt) {
    for (const TFont &font : {SystemFont("DejaVu Sans", 17, {fsBold}), FixtureFont(17)})
        for (const CellMode mode : {CellMode::Whole, CellMode::Tight}) {
            SCOPED_TRACE(font.Name() + " " + CellModeName(mode));
            ForgetGlyphSets();
            const Written fresh = write(font, mode);
            write(font, CellMode::Even);
            const Written after = write(font, mode);
            EXPECT_EQ(after.cell, fresh.cell);
            EXPECT_TRUE(after.bytes == fresh.bytes) << "the files differ";
        }
}

// A glyph set drops the bitmaps of glyphs larger than 256 x 256 pixels; the even cell narrows
// them as any other. The fixture's W is one rectangle over its whole advance, so narrowed it
// fills the cell from edge to edge.
TEST(EvenCell, GlyphsTooLargeToKeepAreNarrowedToo) {
    const TFont font = FixtureFont(700);
    TCanvas canvas;
    canvas.SetFont(font);
    const Written even = write(font, CellMode::Even);
    ASSERT_EQ(even.cell.Width, EvenCellWidth(canvas));
    const std::uint8_t *w = even.glyph('W');
    const std::pair<int, int> rows = inkRows(w, even.cell);
    ASSERT_GE(rows.first, 0);
    EXPECT_EQ(rowOf(w, even.cell, (rows.first + rows.second) / 2),
              std::string(std::size_t(even.cell.Width), '#'));
}
