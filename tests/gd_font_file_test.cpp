// The .gdf conversion: file layout, cell measurement, glyph pixels and safe writing.
#include "gdfont/gd_font_error.h"
#include "gdfont/gd_font_file.h"
#include "tests/file_bytes.h"
#include "tests/fixture_font.h"

#include <gtest/gtest.h>

#include <QList>
#include <QStringDecoder>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// Exercises the conversion of a TFont into GD font bytes: a 16-byte header, then one byte per
// pixel for each glyph. Most tests collect the output of WriteGdFont in a string, cut out a glyph
// by its offset and compare it with the fixture's known pixels, with a cell drawn by
// RasterizeGlyph or with a TextOut drawing. The layout tests check the measured cell and pen
// origin before the pixels, because a glyph's offset depends on the cell size. The on-disk tests
// write into a fresh temporary directory and look at the error, the target's content and what else
// is left beside it.
std::string writeToMemory(const TFont &font) {
    std::string bytes;
    WriteGdFont(
        [&bytes](const void *p, std::size_t n) { bytes.append(static_cast<const char *>(p), n); },
        font);
    return bytes;
}

// Builds the value from the highest byte down, so the result doesn't depend on the byte order of
// the machine: E0 00 00 00 gives 224. The cast to unsigned char matters, since a signed 0xE0 would
// be sign-extended and set the upper bits. The caller must make sure that four bytes exist at the
// offset.
std::int32_t int32At(const std::string &bytes, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return static_cast<std::int32_t>(v);
}

// Maps a byte of the font file to the Unicode character whose fixture glyph is expected there;
// 0x80, for example, becomes U+20AC. A new decoder for each call means no state carries over from
// one byte to the next, and value(0) yields 0 if nothing was decoded.
char32_t windows1252(unsigned char byte) {
    QStringDecoder decoder("windows-1252");
    const char c = static_cast<char>(byte);
    return QString(decoder.decode(QByteArrayView(&c, 1))).toUcs4().value(0);
}

class TempDir {
public:
    TempDir() {
        // The process id keeps test programs running at the same time apart, and the shared
        // counter keeps several directories within one process apart.
        path_ = fs::temp_directory_path() /
                ("glyphorn-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    // Runs on an early return from a failed ASSERT too, so a failing test also removes its
    // directory with everything in it.
    ~TempDir() { fs::remove_all(path_); }
    const fs::path &path() const { return path_; }
    // Sorted because directory iteration has no defined order. Tests compare the whole list, so a
    // temporary file left behind shows up as an extra name.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

} // namespace

TEST(GdFontFile, HeaderIsLittleEndianCountFirstCodeWidthHeight) {
    const std::string bytes = writeToMemory(FixtureFont(10));
    ASSERT_GE(bytes.size(), 16u);
    // Four little-endian 32-bit fields: 0xE0 = 224 glyphs, 0x20 = 32 as the first code, then a
    // cell 8 wide and 10 high. The glyphs follow directly, which makes 16 + 224 * 80 = 17936 bytes
    // in total.
    const unsigned char expected[16] = {0xE0, 0, 0, 0, 0x20, 0, 0, 0, 8, 0, 0, 0, 10, 0, 0, 0};
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(expected), 16), bytes.substr(0, 16));
    EXPECT_EQ(16u + 224u * 8 * 10, bytes.size());
}

// Every one of the 224 glyphs, pixel for pixel, at two sizes of the fixture font.
TEST(GdFontFile, EveryGlyphHoldsExactlyTheFixturePixels) {
    for (int pixelSize : {10, 20}) {
        SCOPED_TRACE("pixel size " + std::to_string(pixelSize));
        const std::string bytes = writeToMemory(FixtureFont(pixelSize));
        const int w = int32At(bytes, 8), h = int32At(bytes, 12);
        // The fixture's width scales with its height: 8 for 10 pixels, 16 for 20. These checks are
        // ASSERTs because the glyph offsets below are computed from w and h and would mean nothing
        // with a wrong cell.
        ASSERT_EQ(8 * pixelSize / 10, w);
        ASSERT_EQ(pixelSize, h);
        ASSERT_EQ(static_cast<std::size_t>(GdFontFileSize({w, h})), bytes.size());
        for (int code = 32; code < 256; ++code) {
            const GlyphCell expected =
                ExpectedFixtureCell(windows1252(static_cast<unsigned char>(code)), pixelSize, w, h);
            // Glyphs lie one after another without padding, starting at code 32. In the 8 x 10
            // cell, 'A' (65) starts at 16 + 33 * 80 = 2656.
            const std::string actual = bytes.substr(16 + (code - 32) * w * h, w * h);
            ASSERT_EQ(std::string(expected.begin(), expected.end()), actual) << "code " << code;
        }
    }
}

// A cell of no width or height is a file no GD loads: it is refused before a byte is produced,
// in every cell mode.
TEST(GdFontFile, ZeroSizedCellIsRefusedBeforeAnyByte) {
    TFont font = FixtureFont(10);
    font.SetHeight(0);
    for (CellMode mode : {CellMode::Whole, CellMode::Tight, CellMode::Metrics, CellMode::Even}) {
        SCOPED_TRACE(CellModeName(mode));
        // Counts what reaches the sink and starts again at zero for each mode. An exception alone
        // would not be enough: a header sent out before the check would show here as 16 bytes.
        std::size_t bytes = 0;
        EXPECT_THROW(
            WriteGdFont([&bytes](const void *, std::size_t n) { bytes += n; }, font, {}, mode),
            GdFontError);
        EXPECT_EQ(bytes, 0u);
    }
}

TEST(GdFontFile, MeasureCellTakesTheLargestAdvanceAndStartsFromCodeZero) {
    TCanvas canvas;
    // The font has to be set before the table is built, because the last row measures with this
    // canvas. That row spells the character as std::string(1, '\0'), since a "\0" literal would
    // turn into an empty string.
    canvas.SetFont(FixtureFont(10));
    struct Case {
        const char *name;
        std::string chars;
        CellSize cell;
    } cases[] = {
        {"all codes: W is widest", GdCharacterSet(), {8, 10}},
        {"without W", "ABC", {6, 10}},
        {"W alone", "W", {8, 10}},
        {"no characters: code 0 alone gives the cell",
         "",
         {canvas.TextWidth(std::string(1, '\0')), 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The width is that of the widest character given, so "ABC" yields 6 and any set with W
        // yields 8, while the height stays 10 even for an empty set.
        const CellSize cell = MeasureCell(canvas, c.chars);
        EXPECT_EQ(c.cell.Width, cell.Width);
        EXPECT_EQ(c.cell.Height, cell.Height);
    }
}

// A dark desktop's text colour is white: the glyphs must not vanish with it.
TEST(GdFontFile, InkIsWhereTheGlyphCoversWhateverTheColour) {
    TCanvas canvas;
    // The buffer is reused from row to row. The plain space follows a W, so its row would fail if
    // RasterizeGlyph left old ink in the cell.
    GlyphCell cell;
    struct Case {
        const char *name;
        TColor color;
        TFontStyles style;
        unsigned char ch;
        bool anyInk;
    } cases[] = {
        {"black letter", clBlack, {}, 'A', true},
        {"near-white letter is still ink", RGBColor(255, 255, 254), {}, 'A', true},
        {"white letter is ink too", clWhite, {}, 'W', true},
        {"window-text colour", clWindowText, {}, 'W', true},
        {"space", clBlack, {}, ' ', false},
        {"underlined space", clBlack, {fsUnderline}, ' ', true},
        {"struck-out space", clBlack, {fsStrikeOut}, ' ', true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFont font = FixtureFont(10);
        font.Color = c.color;
        font.Style = c.style;
        canvas.SetFont(font);
        RasterizeGlyph(canvas, c.ch, cell, {8, 10});
        // The reference is drawn into its own buffer on its own canvas, with the same style but in
        // black, so nothing from the coloured drawing can reach it and make the two agree by
        // accident.
        GlyphCell black;
        font.Color = clBlack;
        TCanvas blackCanvas;
        blackCanvas.SetFont(font);
        RasterizeGlyph(blackCanvas, c.ch, black, {8, 10});
        EXPECT_EQ(black, cell);
        // Two blank cells would also be equal, so the expected presence of ink is checked
        // separately. Underline and strikeout count as ink even under a space.
        const bool anyInk = std::any_of(cell.begin(), cell.end(), [](auto b) { return b != 0; });
        EXPECT_EQ(c.anyInk, anyInk);
        // Ink is stored as 1 whatever the coverage, so a larger value would mean that a grey level
        // had leaked into the cell.
        EXPECT_TRUE(std::all_of(cell.begin(), cell.end(), [](auto b) { return b <= 1; }));
    }
}

TEST(GdFontFile, SmoothedEdgesBecomeInk) {
    // A system font at an odd size has grey edge pixels when smoothed; every one of them is ink,
    // so the smoothed glyph covers at least the crisp one's pixels minus hinting differences.
    TFont font;
    font.SetName("DejaVu Sans");
    font.SetHeight(-17);
    font.Color = clBlack;
    font.Smooth = true;
    TCanvas canvas;
    canvas.SetFont(font);
    const CellSize size = MeasureCell(canvas);
    TBitmap work(size.Width, size.Height);
    work.Canvas().SetFont(font);
    GlyphCell smooth(size.Width * size.Height);
    // Drawn without filling the bitmap first, so the comparison below relies on a new TBitmap
    // being white.
    work.Canvas().TextOut(0, 0, "O");
    RasterizeGlyph(canvas, 'O', smooth, size);
    int grey = 0;
    for (int y = 0; y < size.Height; ++y)
        for (int x = 0; x < size.Width; ++x) {
            const TColor c = work.Canvas().Pixel(x, y);
            if (c != clWhite && c != clBlack)
                ++grey;
            // Checks both directions: a pixel that is even slightly off white must be 1 in the
            // cell, and a pixel left white must not be.
            EXPECT_EQ(c != clWhite, smooth[y * size.Width + x] == 1);
        }
    EXPECT_GT(grey, 0) << "smoothing drew no grey pixels, so this test shows nothing";
}

// The file's glyphs are read from the glyph coverage, not from a drawing: each must hold exactly
// the pixels TextOut draws in black on white (every pixel the glyph covers at all), whatever the
// font's colour, smoothing, style, origin and clipping.
TEST(GdFontFile, GlyphCellHoldsThePixelsTextOutDrawsInBlackForEveryColour) {
    // Takes the font by value and returns the changed copy, so dejaVu and huge can serve several
    // rows without one row's colour or style showing up in the next.
    const auto with = [](TFont font, TColor color, bool smooth, TFontStyles style) {
        font.Color = color;
        font.Smooth = smooth;
        font.Style = style;
        return font;
    };
    TFont dejaVu;
    dejaVu.SetName("DejaVu Sans");
    dejaVu.SetHeight(-17);
    TFont huge = dejaVu;
    huge.SetHeight(-400);
    const std::string all = GdCharacterSet();
    struct Case {
        const char *name;
        TFont font;
        std::string chars;
        // The cell size is followed by the pen origin inside it. A negative origin pushes the
        // glyph out at the left and top: with x = -4 the cell's column 0 shows what lies 4 pixels
        // right of the drawing origin.
        int width, height, x, y;
        bool anyInk;
    } cases[] = {
        {"crisp fixture", with(FixtureFont(10), clBlack, false, {}), all, 8, 10, 0, 0, true},
        {"underline and strikeout",
         with(FixtureFont(10), clMaroon, false, {fsUnderline, fsStrikeOut}), all, 8, 10, 0, 0,
         true},
        {"synthetic bold and italic, smoothed",
         with(FixtureInkFont(10), clRed, true, {fsBold, fsItalic, fsUnderline}), all, 12, 12, 1, 1,
         true},
        {"smoothed black", with(dejaVu, clBlack, true, {}), all, 18, 20, 0, 0, true},
        {"smoothed near white: every covered pixel, as for black",
         with(dejaVu, RGBColor(254, 254, 254), true, {fsStrikeOut}), all, 18, 20, 0, 0, true},
        {"smoothed with one pale channel", with(dejaVu, RGBColor(255, 230, 255), true, {}), all, 18,
         20, 0, 0, true},
        {"system colour", with(dejaVu, clWindowText, false, {fsUnderline}), all, 18, 20, 0, 0,
         true},
        {"smoothed white ink: the same glyphs as black", with(dejaVu, clWhite, true, {fsUnderline}),
         all, 18, 20, 0, 0, true},
        {"crisp white ink: the same glyphs as black", with(dejaVu, clWhite, false, {}), all, 18, 20,
         0, 0, true},
        {"cut off left and above", with(dejaVu, clBlack, true, {fsUnderline}), all, 9, 11, -4, -6,
         true},
        {"cut off right and below", with(dejaVu, clBlack, false, {fsUnderline}), all, 12, 14, 5, 7,
         true},
        {"crisp, cut off left and above", with(huge, clBlack, false, {}), "W@", 50, 40, -16, -90,
         true},
        {"a glyph too large to keep is rendered again", with(huge, clBlack, true, {}), "W@", 64, 64,
         -100, -150, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCanvas canvas;
        canvas.SetFont(c.font);
        TBitmap drawn(c.width, c.height);
        // The reference drawing keeps the row's smoothing and style but is forced to black, while
        // the canvas above keeps the row's own colour. A difference in pixels therefore shows that
        // the colour had an influence.
        drawn.Canvas().SetFont(with(c.font, clBlack, c.font.Smooth, c.font.Style));
        GlyphCell cell;
        bool anyInk = false;
        for (char ch : c.chars) {
            // Wipes the previous character; without this, ink would pile up in the drawing and no
            // longer match the single glyph in the cell.
            drawn.Canvas().FillRect(drawn.Canvas().ClipRect());
            drawn.Canvas().TextOut(c.x, c.y, std::string(1, ch));
            // The origin must be the same one given to TextOut. The cast is needed because char
            // may be signed, which would make codes from 128 upwards negative.
            RasterizeGlyph(canvas, static_cast<unsigned char>(ch), cell, {c.width, c.height}, c.x,
                           c.y);
            ASSERT_EQ(std::size_t(c.width) * c.height, cell.size());
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const bool ink = drawn.Canvas().Pixel(x, y) != clWhite;
                    ASSERT_EQ(ink, cell[y * c.width + x] == 1)
                        << "character " << int(static_cast<unsigned char>(ch)) << " pixel " << x
                        << "," << y;
                    anyInk = anyInk || ink;
                }
        }
        // Collected over all characters of the row, so a row in which both ways of drawing produce
        // nothing can't pass as a match.
        EXPECT_EQ(c.anyInk, anyInk);
    }
}

// A cell larger than the bands it is drawn and written in (256 KiB) goes into the file whole,
// band after band, as RasterizeGlyph draws it into one buffer: crisp, smooth and in the even
// cell, underline and strikeout across every band.
TEST(GdFontFile, ACellOfManyBandsIsWrittenAsItIsDrawnWhole) {
    const struct {
        const char *name;
        bool smooth;
        CellMode mode;
    } cases[] = {{"crisp, whole", false, CellMode::Whole},
                 {"smooth, whole", true, CellMode::Whole},
                 {"smooth, even", true, CellMode::Even}};
    // Two glyphs are enough for cells this large. The range also moves the start of the file: its
    // first glyph is 'W', not code 32.
    const GdCodeRange codes{'W', 'X'};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFont font = SystemFont("DejaVu Sans", 1000, {fsUnderline, fsStrikeOut});
        font.Smooth = c.smooth;
        font.Threshold = c.smooth ? 64 : 0;
        std::string bytes;
        const CellSize size = WriteGdFont(
            [&](const void *p, std::size_t n) { bytes.append(static_cast<const char *>(p), n); },
            font, {}, c.mode, codes);
        const std::size_t cellBytes = static_cast<std::size_t>(size.Width) * size.Height;
        // More than 524288 bytes per glyph means at least three bands of 256 KiB, so there is at
        // least one band with a neighbour on both sides.
        ASSERT_GT(cellBytes, 2u * 256 * 1024) << "a cell of one or two bands shows little";
        ASSERT_EQ(16 + 2 * cellBytes, bytes.size());
        TCanvas canvas;
        canvas.SetFont(font);
        // The layout must come from the same codes and mode as the file. Other characters could
        // change the cell or the shifts, and the glyphs would then be compared at different
        // positions.
        const CellLayout layout = LayoutCell(canvas, c.mode, GdCharacterSet(codes));
        GlyphCell cell;
        for (int code = codes.First; code <= codes.Last; ++code) {
            const auto byte = static_cast<unsigned char>(code);
            // The advance limit and the shift are looked up per byte, so the limit has to be set
            // again before each glyph is drawn. Otherwise a glyph would be drawn under the limit
            // of the one before it.
            canvas.SetMaxAdvance(layout.Narrow[byte]);
            RasterizeGlyph(canvas, byte, cell, size, layout.X + layout.Shift[byte], layout.Y);
            // Offsets count from the first code of the range: 'W' starts at 16 and 'X' one whole
            // cell later.
            const std::string written =
                bytes.substr(16 + (code - codes.First) * cellBytes, cellBytes);
            ASSERT_EQ(std::string(cell.begin(), cell.end()), written) << "code " << code;
        }
    }
}

TEST(GdFontFileOnDisk, WritesTheSameBytesAsTheStreamAndReplacesAnExistingFile) {
    TempDir dir;
    const fs::path target = dir.path() / "fixture.gdf";
    ASSERT_TRUE(writeBytes(target, "old content"));
    int glyphs = 0;
    WriteGdFontFile(target.string(), FixtureFont(10), [&glyphs] { ++glyphs; });
    // The callback runs once per glyph, for the codes 32 to 255.
    EXPECT_EQ(224, glyphs);
    EXPECT_EQ(writeToMemory(FixtureFont(10)), readBytes(target));
    // The target must be the only entry: a working file used on the way to replacing it would be
    // listed here.
    EXPECT_EQ(std::vector<std::string>{"fixture.gdf"}, dir.entries());
}

TEST(GdFontFileOnDisk, AFailureKeepsTheOldFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path target = dir.path() / "keep.gdf";
    ASSERT_TRUE(writeBytes(target, "the user's earlier file"));
    int glyphs = 0;
    EXPECT_THROW(WriteGdFontFile(target.string(), FixtureFont(10),
                                 [&glyphs] {
                                     // Stops at glyph 100 of 224, with the conversion well under
                                     // way. The callback's exception has to come out with its own
                                     // type, the old content must survive and no partial file may
                                     // stay behind.
                                     if (++glyphs == 100)
                                         throw std::runtime_error("stopped half-way");
                                 }),
                 std::runtime_error);
    EXPECT_EQ("the user's earlier file", readBytes(target));
    EXPECT_EQ(std::vector<std::string>{"keep.gdf"}, dir.entries());
}

TEST(GdFontFileOnDisk, AnUncreatableFileIsAnErrorNamingIt) {
    TempDir dir;
    // A plain file in the place of the parent directory makes creation fail for every user,
    // whereas a directory without write permission would not stop root.
    ASSERT_TRUE(writeBytes(dir.path() / "plain", "a file, not a folder"));
    const std::string target = (dir.path() / "plain" / "x.gdf").string();
    try {
        WriteGdFontFile(target, FixtureFont(10));
        FAIL() << "no error";
    } catch (const fileio::FileError &e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(target)) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Not a directory")) << e.what();
    }
    EXPECT_EQ(std::vector<std::string>{"plain"}, dir.entries());
}

// A full disk shows as a short write; the file size limit makes one without a real full disk.
TEST(GdFontFileOnDisk, AShortWriteIsAnErrorAndKeepsTheOldFile) {
    TempDir dir;
    const fs::path target = dir.path() / "full.gdf";
    ASSERT_TRUE(writeBytes(target, "old"));
    rlimit old{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write fails with an error instead, which is what the code under test has to report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again afterwards. 5000 bytes is less
    // than the 17936 the 10-pixel fixture needs, so the file can't be completed.
    small.rlim_cur = 5000;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // A flag instead of FAIL() inside the try block: FAIL() returns from the test at once and
    // would skip restoring the limit and the signal handler.
    bool threw = false;
    try {
        WriteGdFontFile(target.string(), FixtureFont(10));
    } catch (const fileio::FileError &e) {
        threw = true;
        EXPECT_NE(std::string::npos, std::string(e.what()).find(target.string())) << e.what();
    }
    // Both settings apply to the whole process, so they are put back before the checks; later
    // tests would otherwise run under the 5000-byte limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ("old", readBytes(target));
    EXPECT_EQ(std::vector<std::string>{"full.gdf"}, dir.entries());
}

TEST(GdFontFileOnDisk, ACellTooLargeForGdIsRefusedBeforeAnyFileIsTouched) {
    TempDir dir;
    const fs::path target = dir.path() / "huge.gdf";
    ASSERT_TRUE(writeBytes(target, "old"));
    TFont font = FixtureFont(10);
    font.SetHeight(-4000); // a 3200 x 4000 cell: 2.8 GB of glyphs
    int glyphs = 0;
    try {
        WriteGdFontFile(target.string(), font, [&glyphs] { ++glyphs; });
        FAIL() << "no error";
    } catch (const GdFontError &e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("more than GD can load"))
            << e.what();
    }
    // No glyph was reported, so the size was refused ahead of the glyph loop: 3200 * 4000 * 224 is
    // 2,867,200,000 bytes, which nobody should have to wait for.
    EXPECT_EQ(0, glyphs);
    EXPECT_EQ("old", readBytes(target));
}

namespace {

struct WrittenFont {
    CellSize cell;
    std::string bytes;
    // Cuts one glyph out of a file that starts at code 32, so the code must lie between 32 and
    // 255. The product is formed in std::size_t to keep large cells from overflowing int.
    std::string glyph(int code) const {
        const std::size_t size = std::size_t(cell.Width) * cell.Height;
        return bytes.substr(16 + (code - 32) * size, size);
    }
};

// Keeps the cell size that WriteGdFont returns along with the bytes, so that glyph() can find its
// offsets without reading the header.
WrittenFont writeToMemory(const TFont &font, CellMode mode) {
    WrittenFont out;
    out.cell = WriteGdFont(
        [&out](const void *p, std::size_t n) { out.bytes.append(static_cast<const char *>(p), n); },
        font, {}, mode);
    return out;
}

} // namespace

// The three cells on the fixture whose glyphs U+00A1..U+00A4 leave the metrics (2 pixels left
// of the pen, above the ascent, below the descent; U+00A4 2 pixels past the widest advance).
// ISO-8859-2 reaches only U+00A4 of them, so there the tight cell is smaller than the whole one.
TEST(GdFontFile, CellModesHoldTheInkAsEachPromises) {
    const struct {
        const char *codePage;
        CellMode mode;
        // The expected size and pen origin. For windows-1252 the whole cell grows from 8 x 10 by 2
        // pixels on each side to 12 x 14 with the pen at 2,2. For ISO-8859-2 only the right side
        // grows, to 10 x 10; the tight cell then drops a blank column on the left (x = -1) and two
        // blank rows at the bottom, leaving 9 x 8.
        CellLayout layout;
    } cases[] = {
        {"windows-1252", CellMode::Metrics, {{8, 10}, 0, 0}},
        {"windows-1252", CellMode::Whole, {{12, 14}, 2, 2}},
        {"windows-1252", CellMode::Tight, {{12, 14}, 2, 2}},
        {"ISO-8859-2", CellMode::Metrics, {{8, 10}, 0, 0}},
        {"ISO-8859-2", CellMode::Whole, {{10, 10}, 0, 0}},
        {"ISO-8859-2", CellMode::Tight, {{9, 8}, -1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.codePage) + " " + CellModeName(c.mode));
        TFont font = FixtureInkFont(10);
        font.CodePage = c.codePage;
        TCanvas canvas;
        canvas.SetFont(font);
        const CellLayout layout = LayoutCell(canvas, c.mode);
        EXPECT_EQ(c.layout.Size, layout.Size);
        EXPECT_EQ(c.layout.X, layout.X);
        EXPECT_EQ(c.layout.Y, layout.Y);

        const WrittenFont file = writeToMemory(font, c.mode);
        ASSERT_EQ(c.layout.Size, file.cell);
        // The expected glyph depends on the code page: byte 0xA1 is U+00A1 in windows-1252 but
        // U+0104 in ISO-8859-2, so only the former reaches that overhanging glyph.
        const ByteDecodeTable &decode = DecodeTableOf(font.CodePage);
        const int w = file.cell.Width, h = file.cell.Height;
        for (int code = 32; code < 256; ++code) {
            const GlyphCell expected = ExpectedFixtureCell(decode[code], 10, w, h, c.layout.X,
                                                           c.layout.Y, FixtureFace::Ink);
            ASSERT_EQ(std::string(expected.begin(), expected.end()), file.glyph(code))
                << "code " << code;
        }
    }
}

// Where no ink leaves the font's cell, the whole cell is the classic one, byte for byte.
TEST(GdFontFile, WholeEqualsMetricsWhereNoInkSticksOut) {
    for (int pixels : {10, 20}) {
        SCOPED_TRACE(pixels);
        const WrittenFont whole = writeToMemory(FixtureFont(pixels), CellMode::Whole);
        const WrittenFont metrics = writeToMemory(FixtureFont(pixels), CellMode::Metrics);
        EXPECT_EQ((CellSize{8 * pixels / 10, pixels}), whole.cell);
        // EXPECT_TRUE on purpose of output: a mismatch reports just the condition, where EXPECT_EQ
        // would print both binary files.
        EXPECT_TRUE(whole.bytes == metrics.bytes);
    }
}

// Real fonts draw ink outside their metrics (accents above the ascent, j left of the pen, italic
// overhangs): the whole cell keeps every pixel the glyph draws, where the classic cell cuts some.
TEST(GdFontFile, WholeCellLosesNoInkOnRealFonts) {
    const struct {
        const char *family;
        int points;
        TFontStyles style;
    } fonts[] = {
        {"DejaVu Sans", 12, {}},
        {"DejaVu Sans Mono", 8, {fsBold}},
        {"Liberation Sans", 8, {}},
        {"Liberation Sans", 12, {}},
        {"Liberation Serif", 48, {fsBold, fsItalic}},
        {"FreeSerif", 10, {fsItalic}},
        {"FreeSerif", 24, {fsItalic}},
        {"FreeSerif", 18, {fsBold, fsItalic}},
    };
    int cutByMetrics = 0;
    for (const auto &f : fonts) {
        SCOPED_TRACE(std::string(f.family) + " " + std::to_string(f.points) + " pt");
        TFont font;
        font.SetName(f.family);
        font.SetSize(f.points);
        font.Style = f.style;
        font.Color = clBlack;
        TCanvas canvas;
        canvas.SetFont(font);
        const WrittenFont whole = writeToMemory(font, CellMode::Whole);
        const WrittenFont metrics = writeToMemory(font, CellMode::Metrics);
        // Room for overhangs: with the pen at 2 and 1 times the pixel size, a 16-pixel font gets a
        // 96 x 64 bitmap with 32 pixels free to the left of the pen and 16 above the drawing
        // origin.
        TBitmap big(6 * font.PixelSize(), 4 * font.PixelSize());
        big.Canvas().SetFont(font);
        for (int code = 32; code < 256; ++code) {
            // All the ink of the glyph, drawn with room on every side.
            big.Canvas().FillRect(big.Canvas().ClipRect());
            big.Canvas().TextOut(2 * font.PixelSize(), font.PixelSize(),
                                 std::string(1, static_cast<char>(code)));
            std::size_t drawn = 0;
            for (int y = 0; y < big.Height(); ++y)
                for (int x = 0; x < big.Width(); ++x)
                    drawn += big.Canvas().Pixel(x, y) != clWhite;
            const auto ink = [](const std::string &g) {
                return std::size_t(std::count(g.begin(), g.end(), 1));
            };
            // Compares the number of ink pixels, not their places, because the bitmap and the
            // file's cell have different origins. A pixel cut off at the cell's edge makes the
            // file's count smaller.
            ASSERT_EQ(drawn, ink(whole.glyph(code))) << "code " << code;
            // Adds 1 for each glyph that has less ink in the metrics cell than in the drawing. The
            // total over all fonts has to be above zero, or the fonts would not have tested
            // overhanging ink.
            cutByMetrics += ink(metrics.glyph(code)) < drawn;
        }
    }
    EXPECT_GT(cutByMetrics, 0) << "no font lost ink in the classic cell, so this shows nothing";
}
