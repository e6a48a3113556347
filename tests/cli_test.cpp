// glyphorn-cli run as its own process: what each option does to the written file, that the file
// equals the window's writer, the exit codes and messages, and info and sample on small files.
#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/preview.h"
#include "gdfont/test_hooks.h"
#include "glyphorn_version.h"
#include "graphics/charset.h"
#include "tests/fixture_font.h"
#include "tests/packaged_fonts.h"
#include "tests/skip.h"
#include "tests/test_files.h"
#include "tests/test_fonts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/process_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// The two names reach the same font in two ways: this path goes to --font-file and works with
// nothing installed, while the family name below goes to --font and needs the fixture's font
// configuration. GLYPHORN_FIXTURE_DIR is joined to the literal beside it at compile time, so the
// build must define it as a quoted string.
const QString kFixtureTtf = QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf");
const QString kFixture = QStringLiteral("Glyphorn Fixture");

// Runs glyphorn-cli off-screen on the test fonts; the fixture font is installed unless
// withFixtureConfig is false.
RunResult runCli(const QStringList &arguments, bool withFixtureConfig = true) {
    // Starting from the caller's environment keeps what the child process needs to run at all.
    // insert() replaces a value that is already there, so a developer's own QT_QPA_PLATFORM or
    // FONTCONFIG_FILE does not leak into the result.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The font configuration decides which families --font can find. A test that passes false sees
    // the packaged fonts but not the fixture, which is how FontFileWorksWithoutInstallingTheFont
    // gets a family lookup that must fail.
    env.insert(QStringLiteral("FONTCONFIG_FILE"),
               QString::fromUtf8(withFixtureConfig ? kTestFontsConf : kPackagedFontsConf));
    return runProgram(QStringLiteral(GLYPHORN_CLI), arguments, env);
}

// The ASSERT macros need a void function and return from this helper only, so a test goes on after
// a failed write with the failure recorded. The file is closed, and its buffer flushed, when f
// goes out of scope; a process started after the call therefore reads all the bytes.
void writeBytes(const QString &path, const std::vector<std::uint8_t> &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(
        f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size())),
        static_cast<qint64>(bytes.size()));
}

GdFont loadGdf(const QString &path) {
    const std::vector<std::uint8_t> b = fileBytes(path);
    return ParseGdFont(b.data(), b.size(), path.toStdString());
}

// Glyphs lie one after another in code order, one byte per pixel, beginning with the code in
// Header.offset. In an 8 x 10 font from code 32, 'A' (65) is (65 - 32) * 80 = byte 2640 up to, not
// including, 2720. Nothing is range-checked: code must lie between offset and offset + nchars - 1.
GlyphCell glyphOf(const GdFont &font, int code) {
    const std::size_t cell = static_cast<std::size_t>(font.Header.w) * font.Header.h;
    const auto begin =
        font.Glyphs.begin() + static_cast<std::ptrdiff_t>((code - font.Header.offset) * cell);
    return GlyphCell(begin, begin + static_cast<std::ptrdiff_t>(cell));
}

// Returns the glyph as rows of '#' (ink) and '.', for readable failure messages.
std::string picture(const GlyphCell &cell, int width) {
    // A byte other than 0 counts as ink, whatever its value. A line break follows each full row,
    // the last one too, so the pictures written out in the tests must end in a newline. The width
    // must not be 0, since it is used as a divisor.
    std::string s;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        s += cell[i] ? '#' : '.';
        if ((i + 1) % static_cast<std::size_t>(width) == 0)
            s += '\n';
    }
    return s;
}

// Checks every glyph against the fixture's rule with bytes read in codePage.
void expectFixtureGlyphs(const GdFont &font, const std::string &codePage, int pixelSize) {
    // These two checks stop the helper before glyphOf could read outside the glyph data: 224
    // glyphs from code 32 are exactly the codes 32 to 255 of the loop below. As in writeBytes, a
    // failure leaves the helper but not the calling test.
    ASSERT_EQ(font.Header.nchars, 224);
    ASSERT_EQ(font.Header.offset, 32);
    const ByteDecodeTable &decode = DecodeTableOf(codePage);
    // The cell size comes from the file under test, so a wrong size is not noticed here as such; a
    // test that cares about it has to compare Header.w and Header.h itself.
    const int w = font.Header.w, h = font.Header.h;
    for (int code = 32; code < 256; ++code) {
        const GlyphCell expected = ExpectedFixtureCell(decode[code], pixelSize, w, h);
        // Comparing pictures instead of raw cells makes a failure print both glyphs as text.
        // EXPECT lets the loop go on, so one run shows which codes are wrong.
        EXPECT_EQ(picture(glyphOf(font, code), w), picture(expected, w)) << "code " << code;
    }
}

// Returns the rows of glyph cell that hold ink.
std::vector<int> inkRows(const GlyphCell &cell, int width) {
    // The cell is walked row by row, so equal row numbers come next to each other and a look at
    // the last entry is enough to list each row once, in ascending order. In a cell 8 wide, index
    // 17 is row 2. A blank cell gives an empty list, which callers must rule out before they take
    // an element.
    std::vector<int> rows;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const int row = static_cast<int>(i) / width;
        if (cell[i] && (rows.empty() || rows.back() != row))
            rows.push_back(row);
    }
    return rows;
}

// The -1 for a row without ink is smaller than any real column, which matters to a caller that
// compares two rows by less or greater.
int firstInkColumn(const GlyphCell &cell, int width, int row) {
    for (int x = 0; x < width; ++x)
        if (cell[static_cast<std::size_t>(row) * width + x])
            return x;
    return -1;
}

// Only bytes equal to 1 are counted, which is stricter than picture, where any value but 0 is ink.
// The cast turns the signed result of std::count into the unsigned type the expectations compare
// with.
std::size_t inkCount(const GlyphCell &cell) {
    return static_cast<std::size_t>(std::count(cell.begin(), cell.end(), 1));
}

// GoogleTest builds a new object of this class for each test, so each test gets its own empty
// folder, and the folder goes away with the object. Files of one test therefore cannot be mistaken
// for the output of another, while the cases inside one test do share the folder.
class CliTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Returns every entry of the folder, hidden ones (temporary files) included.
    QStringList entries() const {
        // The name order makes the list comparable with a list taken earlier or written by hand,
        // and an untouched folder compares equal to an empty QStringList. Hidden entries are
        // needed to notice a temporary file left behind after a failed write.
        return QDir(dir_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
};

// Each row names the options, the cell size the header must then have, and a check on the glyphs.
// The sizes follow from 96 dots per inch: 15 points are 15 * 96 / 72 = 20 pixels, so the 8 x 10
// cell at 10 pixels becomes 16 x 20.
TEST_F(CliTest, EachOptionChangesTheFileAsExpected) {
    const struct {
        const char *name;
        QStringList options;
        CellSize cell;
        std::function<void(const GdFont &)> check;
    } cases[] = {
        {"10 pixels: each glyph is the fixture's rectangle",
         {"--pixel-size", "10"},
         {8, 10},
         [](const GdFont &f) {
             // This picture is written out by hand, so it ties the rule that expectFixtureGlyphs
             // computes to something a reader can see: 'A' is the 2 x 2 block in rows 6 and 7,
             // columns 1 and 2.
             EXPECT_EQ(picture(glyphOf(f, 'A'), 8), "........\n"
                                                    "........\n"
                                                    "........\n"
                                                    "........\n"
                                                    "........\n"
                                                    "........\n"
                                                    ".##.....\n"
                                                    ".##.....\n"
                                                    "........\n"
                                                    "........\n");
             expectFixtureGlyphs(f, "windows-1252", 10);
         }},
        {"15 points at 96 dpi are 20 pixels",
         {"--size", "15"},
         {16, 20},
         [](const GdFont &f) { expectFixtureGlyphs(f, "windows-1252", 20); }},
        {"encoding ISO-8859-2 moves the glyphs above 127",
         {"--encoding", "ISO-8859-2"},
         {8, 10},
         [](const GdFont &f) {
             // The byte 0xC3 is A-tilde in windows-1252 and A-breve in ISO-8859-2. A blank cell
             // shows that the bytes were read in the page asked for and that a character the
             // fixture lacks adds no ink here.
             EXPECT_EQ(inkCount(glyphOf(f, 0xC3)), 0u) << "0xC3 is A-breve, not in the font";
             expectFixtureGlyphs(f, "ISO-8859-2", 10);
         }},
        {"charset oem reads bytes in IBM437",
         {"--charset", "oem"},
         {8, 10},
         [](const GdFont &f) {
             // In windows-1252 the same byte is the euro sign. The explicit check for ink keeps
             // the comparison below from being satisfied at this code by two blank cells.
             EXPECT_GT(inkCount(glyphOf(f, 0x80)), 0u) << "0x80 is C-cedilla";
             expectFixtureGlyphs(f, "IBM437", 10);
         }},
        {"charset by number 204 is Cyrillic",
         {"--charset", "204"},
         {8, 10},
         [](const GdFont &f) { expectFixtureGlyphs(f, "windows-1251", 10); }},
        {"encoding overrides the charset",
         {"--charset", "oem", "--encoding", "KOI8-R"},
         {8, 10},
         [](const GdFont &f) { expectFixtureGlyphs(f, "KOI8-R", 10); }},
        {"red ink is still ink",
         {"--color", "FF0000"},
         {8, 10},
         [](const GdFont &f) { expectFixtureGlyphs(f, "windows-1252", 10); }},
        {"white ink (a dark desktop's text colour) still writes every glyph",
         {"--color", "#ffffff"},
         {8, 10},
         [](const GdFont &f) { expectFixtureGlyphs(f, "windows-1252", 10); }},
        {"underline inks one row of the space below the baseline",
         {"--underline"},
         {8, 10},
         [](const GdFont &f) {
             // A space has no ink of its own, so what is found here is the line alone. The upright
             // 'G' fills rows 0 to 7, which puts the baseline under row 7 and makes row 8 the
             // first one below it. The size must be asserted before rows[0] is read.
             const std::vector<int> rows = inkRows(glyphOf(f, ' '), 8);
             ASSERT_EQ(rows.size(), 1u) << picture(glyphOf(f, ' '), 8);
             EXPECT_GE(rows[0], 8);
         }},
        {"strikeout inks one row of the space above the baseline",
         {"--strikeout"},
         {8, 10},
         [](const GdFont &f) {
             // The same reasoning as for the underline, with the line on the other side: a row
             // number under 8 lies above the baseline.
             const std::vector<int> rows = inkRows(glyphOf(f, ' '), 8);
             ASSERT_EQ(rows.size(), 1u) << picture(glyphOf(f, ' '), 8);
             EXPECT_LT(rows[0], 8);
         }},
        {"italic slants the glyphs to the right; the whole cell keeps W's slanted top",
         {"--italic"},
         {10, 10},
         [](const GdFont &f) {
             // The fixture's glyphs are rectangles, so upright the top and the bottom row would
             // start in the same column. A top row that starts further right can only come from
             // the slant.
             const GlyphCell g = glyphOf(f, 'G'); // rows 0..7 in the upright font
             EXPECT_GT(firstInkColumn(g, 10, 0), firstInkColumn(g, 10, 7)) << picture(g, 10);
             // The italic cell is 10 pixels wide, so indexes 8 and 9 are the last two columns of
             // the top row, just past the 8 pixels the upright 'W' fills. Ink in either one shows
             // that the slanted top was kept and not cut off.
             const GlyphCell w = glyphOf(f, 'W'); // fills its 8-pixel upright cell
             EXPECT_TRUE(w[8] || w[9]) << "the top row is cut at the metrics edge\n"
                                       << picture(w, 10);
         }},
        {"smooth bold widens the glyphs",
         {"--smooth", "--bold"},
         {8, 10},
         [](const GdFont &f) {
             // Upright 'G' is 4 x 8 pixels; emboldening adds ink.
             EXPECT_GT(inkCount(glyphOf(f, 'G')), 32u) << picture(glyphOf(f, 'G'), 8);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases write to one name in turn. The fatal exit code check below ends the test at
        // the first failed run, so a file left by an earlier case is not read as the result of a
        // later one.
        const QString out = path(QStringLiteral("out.gdf"));
        QStringList args = {QStringLiteral("convert"),
                            QStringLiteral("--font"),
                            kFixture,
                            QStringLiteral("-o"),
                            out,
                            QStringLiteral("--quiet")};
        // Giving --size and --pixel-size together is a usage error, as BadArgumentsAreUsageErrors
        // checks, so the default of 10 pixels is added only to cases without --size. The first
        // case then passes --pixel-size twice, with the same value.
        if (!c.options.contains(QStringLiteral("--size")))
            args << QStringLiteral("--pixel-size") << QStringLiteral("10");
        // In the whole cell, where each glyph is the fixture's rectangle as drawn.
        args << QStringLiteral("--cell") << QStringLiteral("whole") << c.options;
        const RunResult r = runCli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const GdFont font = loadGdf(out);
        EXPECT_EQ(font.Header.w, c.cell.Width);
        EXPECT_EQ(font.Header.h, c.cell.Height);
        c.check(font);
    }
}

// The colour paints the preview only: every colour writes the bytes black ink writes, also for
// smoothed edges, whose faint pixels a pale colour would hardly change on white.
TEST_F(CliTest, TheColourChangesNothingInTheFile) {
    // Black has to come first, because the first file written becomes the one the others are
    // compared with. The near-white values are the ones that would lose pale edge pixels if the
    // ink colour took part in deciding what is ink.
    const char *colours[] = {"000000", "FFFFFF", "EFF0F1", "FEFEFE", "808080", "FF0000"};
    for (const bool smooth : {false, true}) {
        // The reference is kept per smoothing mode, since a crisp and a smoothed drawing of the
        // same text may well differ. Comparing across the two modes would test the smoothing and
        // not the colour.
        QByteArray black;
        for (const char *colour : colours) {
            SCOPED_TRACE(std::string(colour) + (smooth ? " smooth" : " crisp"));
            const QString out = path(QStringLiteral("colour.gdf"));
            QStringList args = {QStringLiteral("convert"),
                                QStringLiteral("--font"),
                                QStringLiteral("DejaVu Sans"),
                                QStringLiteral("--pixel-size"),
                                QStringLiteral("17"),
                                QStringLiteral("--italic"),
                                QStringLiteral("--color"),
                                QString::fromLatin1(colour),
                                QStringLiteral("-q"),
                                QStringLiteral("-o"),
                                out};
            if (smooth)
                args << QStringLiteral("--smooth");
            // The family drawn here comes from the packaged fonts, so the fixture's configuration
            // is not needed.
            const RunResult r = runCli(args, false);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The first pass fills the reference and so compares black with itself; the later
            // colours do the real work. The bytes are compared with == inside EXPECT_TRUE so that
            // a difference prints one sentence and not two whole files.
            if (black.isEmpty())
                black = bytes;
            EXPECT_TRUE(bytes == black) << "differs from the black file";
        }
    }
}

// Each case is drawn twice, by the separate process from its options and in this process from a
// TFont built by hand, and the two files must agree byte for byte. That checks how options turn
// into font properties without needing stored reference files.
TEST_F(CliTest, FileEqualsTheWindowsWriterForTheSameFont) {
    // A negative height is a size in pixels, as in a Windows LOGFONT, so the heights in the table
    // are the point sizes at 96 dpi: 9 points are -12, 12 points are -16 and 24 points are -32.
    // Where it does not come out even it is rounded: 8 points are 10.67 and become -11, 10 points
    // are 13.33 and become -13.
    const auto fontOf = [](const char *name, int height, TFontStyles style) {
        TFont f;
        f.SetName(name);
        f.SetHeight(height);
        f.Style = style;
        return f;
    };
    TFont koi = fontOf("Liberation Serif", -12, {fsStrikeOut});
    // The command gets this name as "koi8-r", so the case also shows that the letter case of an
    // encoding does not matter. The case for Central European does the same for a family name with
    // "dejavu sans".
    koi.CodePage = "KOI8-R";
    koi.Smooth = true;
    koi.Color = RGBColor(0x33, 0x66, 0x99);
    TFont eastern = fontOf("DejaVu Sans", -16, {fsBold, fsItalic, fsUnderline});
    // Only the charset is set and the code page is left alone, because the matching command gives
    // --charset and no --encoding.
    eastern.Charset = EASTEUROPE_CHARSET;
    TFont autohinted = fontOf("FreeSans", -11, {});
    autohinted.Hinting = THinting::Auto;
    autohinted.Smooth = true;
    // A threshold goes with smoothing only; the command refuses --threshold without --smooth as a
    // usage error. The font built here therefore sets Smooth as well.
    autohinted.Threshold = 80;
    TFont unhinted = fontOf("Liberation Sans", -10, {fsBold});
    unhinted.Hinting = THinting::None;
    // FreeSans at 10 pixels is autohinted by default, so its own hinting has to be asked for.
    TFont ownHinting = fontOf("FreeSans", -10, {});
    ownHinting.Hinting = THinting::Native;
    const struct {
        const char *name;
        QStringList options;
        TFont font;
    } cases[] = {
        {"no font: the window's design font", {}, fontOf("MS Sans Serif", -13, {fsBold})},
        {"fixture at 10 pixels",
         {"--font", "Glyphorn Fixture", "--pixel-size", "10"},
         fontOf("Glyphorn Fixture", -10, {})},
        {"a named font is regular 10 points",
         {"--font", "DejaVu Sans"},
         fontOf("DejaVu Sans", -13, {})},
        {"bold italic underlined Central European",
         {"--font", "dejavu sans", "--size", "12", "--bold", "--italic", "--underline", "--charset",
          "easteurope"},
         eastern},
        {"smooth coloured KOI8-R",
         {"--font", "Liberation Serif", "--size", "9", "--strikeout", "--smooth", "--color",
          "336699", "--encoding", "koi8-r"},
         koi},
        {"smooth from coverage 80, autohinted",
         {"--font", "FreeSans", "--pixel-size", "11", "--smooth", "--threshold", "80", "--hinting",
          "auto"},
         autohinted},
        {"unhinted bold",
         {"--font", "Liberation Sans", "--pixel-size", "10", "--bold", "--hinting", "none"},
         unhinted},
        {"the font's own hinting where the default chooses the autohinter",
         {"--font", "FreeSans", "--pixel-size", "10", "--hinting", "native"},
         ownHinting},
        {"the hinting chosen by measurement, named",
         {"--font", "FreeSans", "--pixel-size", "10", "--hinting", "best"},
         fontOf("FreeSans", -10, {})},
        {"serif italic at 24 points",
         {"--font", "FreeSerif", "--size", "24", "--italic"},
         fontOf("FreeSerif", -32, {fsItalic})},
        {"mono bold 8 points Cyrillic",
         {"--font", "DejaVu Sans Mono", "--size", "8", "--bold", "--charset", "russian"},
         [&] {
             // fontOf has no parameter for the charset, so a lambda that is called on the spot
             // builds this one font inside the table.
             TFont f = fontOf("DejaVu Sans Mono", -11, {fsBold});
             f.Charset = RUSSIAN_CHARSET;
             return f;
         }()},
        {"synthetic bold italic at 70 pixels",
         {"--font", "Glyphorn Fixture Ink", "--pixel-size", "70", "--bold", "--italic"},
         fontOf("Glyphorn Fixture Ink", -70, {fsBold, fsItalic})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cli = path(QStringLiteral("cli.gdf"));
        // The command and the in-process writer use different file names, so both results lie side
        // by side when they are compared, and neither can overwrite the other first.
        const RunResult r = runCli(QStringList{QStringLiteral("convert"), QStringLiteral("-q"),
                                               QStringLiteral("-o"), cli} +
                                   c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString own = path(QStringLiteral("own.gdf"));
        // These commands pass no --cell, so the writer must be given the default cell mode for the
        // files to match. A change of the command's default without a change of kDefaultCellMode
        // would show up here.
        WriteGdFontFile(own.toStdString(), c.font, {}, kDefaultCellMode);
        const std::vector<std::uint8_t> expected = fileBytes(own);
        // The header alone is 16 bytes, four fields of four bytes each. Asking for more makes sure
        // that there are glyphs to compare, so that two empty files could not pass as equal.
        ASSERT_GT(expected.size(), 16u);
        EXPECT_TRUE(fileBytes(cli) == expected) << "the files differ";
    }
    // Each cell mode, as the window will ask for it.
    for (CellMode mode : {CellMode::Whole, CellMode::Tight, CellMode::Metrics, CellMode::Even}) {
        // CellModeName supplies both the label of a failure and the word passed to --cell, so the
        // loop also checks that the command accepts each mode under the name the library gives it.
        SCOPED_TRACE(CellModeName(mode));
        const QString cli = path(QStringLiteral("cli.gdf"));
        const RunResult r = runCli({"convert", "-q", "-o", cli, "--font", "Liberation Sans",
                                    "--size", "12", "--cell", CellModeName(mode)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString own = path(QStringLiteral("own.gdf"));
        // The height -16 is the 12 points of the command at 96 dpi: 12 * 96 / 72.
        WriteGdFontFile(own.toStdString(), fontOf("Liberation Sans", -16, {}), {}, mode);
        EXPECT_TRUE(fileBytes(cli) == fileBytes(own)) << "the files differ";
    }
}

// This face draws outside its own metrics, which is what tells the modes apart: whole and tight
// grow to 12 x 14 to hold the ink, while metrics stays at 8 x 10. The size is checked in the
// printed report and again in the written header, so the two cannot drift apart unnoticed.
TEST_F(CliTest, CellOptionCutsTheCellAsAsked) {
    const struct {
        const char *cell;
        CellSize size;
    } cases[] = {{"whole", {12, 14}}, {"tight", {12, 14}}, {"metrics", {8, 10}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const QString out = path(QStringLiteral("ink.gdf"));
        const RunResult r = runCli({"convert", "--font", "Glyphorn Fixture Ink", "--pixel-size",
                                    "10", "--cell", c.cell, "-o", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(
            QStringLiteral("cell %1 x %2 pixels").arg(c.size.Width).arg(c.size.Height)))
            << r.out.toStdString();
        const GdFont font = loadGdf(out);
        EXPECT_EQ(font.Header.w, c.size.Width);
        EXPECT_EQ(font.Header.h, c.size.Height);
    }
    // An unknown word is a mistake in the arguments, so the exit code is 2 and not the 1 of a
    // conversion that failed. The message lists the accepted words and has to be changed together
    // with the modes.
    const RunResult bad = runCli({"convert", "--cell", "snug", "-o", path("x")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--cell must be whole, tight, metrics or even")))
        << bad.err.toStdString();
}

// Without --cell the file is the even cell's: a proportional face is no longer letter-spaced,
// and a monospaced face, whose even cell is its whole cell, writes the bytes it always wrote.
TEST_F(CliTest, TheDefaultCellIsEvenAndLeavesAMonospacedFaceAsItWas) {
    const struct {
        const char *family;
        bool monospaced;
    } cases[] = {{"DejaVu Sans", false},
                 {"Liberation Serif", false},
                 {"DejaVu Sans Mono", true},
                 {"Liberation Mono", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.family);
        // The key is the word given to --cell, with the empty string standing for a command
        // without the option. After the inner loop the map holds three files of one face, which
        // are compared with each other below.
        std::map<QString, std::vector<std::uint8_t>> written;
        for (const QString cell : {"", "even", "whole"}) {
            const QString out = path(QStringLiteral("cell-%1.gdf").arg(cell));
            QStringList args{"convert", "-q", "-o", out, "--font", c.family, "--size", "12"};
            if (!cell.isEmpty())
                args << "--cell" << cell;
            const RunResult r = runCli(args);
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            written[cell] = fileBytes(out);
        }
        EXPECT_TRUE(written[""] == written["even"]) << "the default is not the even cell";
        // Comparing the result with the flag tests both directions: a monospaced face must give
        // the same bytes in the whole cell, and a proportional face must give different ones.
        // Checking only for equality would miss an even cell that does nothing.
        EXPECT_EQ(written[""] == written["whole"], c.monospaced);
    }
}

// The width of the fixture's 'G' tells the face: 4 pixels Regular, 5 with synthetic bold, 6 in
// the Bold file. Font files are used without the fixture installed.
TEST_F(CliTest, FontFileDrawsItsOwnFaceAndStylesAreNotDoubled) {
    const QString bold = QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixture-Bold.ttf");
    const QString longName = QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixtureLong.ttf");
    // The width counted in the bottom ink row of 'G' identifies the face, so the expected number
    // also says how it was made. A Bold file drawn with --bold must stay at 6; more than that
    // would mean it had been emboldened a second time.
    const struct {
        const char *name;
        QStringList options;
        int width;
    } cases[] = {
        {"installed family, bold: the family's Bold file", {"--font", kFixture, "--bold"}, 6},
        {"bold file alone is bold", {"--font-file", bold}, 6},
        {"bold file with --bold is not emboldened again", {"--font-file", bold, "--bold"}, 6},
        {"regular file with --bold is emboldened", {"--font-file", kFixtureTtf, "--bold"}, 5},
        {"a family name longer than 31 characters", {"--font-file", longName}, 4},
        {"an installed family longer than 31 characters",
         {"--font", "Glyphorn Fixture Whose Family Name Is Longer"},
         4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QStringLiteral("face.gdf"));
        // The output options come first and the case's own last. The fixture is installed only for
        // cases whose first option is --font, so that option has to stay at the front of its list;
        // cases that start with --font-file then show that the file is enough by itself.
        const RunResult r = runCli(
            QStringList{"convert", "--pixel-size", "10", "--cell", "metrics", "-q", "-o", out} +
                c.options,
            c.options.first() == QLatin1String("--font"));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const GdFont font = loadGdf(out);
        const std::vector<int> rows = inkRows(glyphOf(font, 'G'), font.Header.w);
        ASSERT_FALSE(rows.empty());
        const GlyphCell g = glyphOf(font, 'G');
        // The bottom row is taken because the whole width of the rectangle shows there. The
        // assertion above it is needed, since back() on an empty list is undefined.
        const int row = rows.back();
        int width = 0;
        // The bytes are added up as numbers, which gives the count of ink pixels because converted
        // glyphs hold 0 and 1. A row of 0 1 1 1 1 0 adds up to 4, the Regular face.
        for (int x = 0; x < font.Header.w; ++x)
            width += g[static_cast<std::size_t>(row) * font.Header.w + x];
        EXPECT_EQ(width, c.width) << picture(g, font.Header.w);
    }
}

// The fonts of Debian packages that show how a face is picked; a test skips when one is missing.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString kCarlito = QStringLiteral("/usr/share/fonts/truetype/crosextra/");
const QString kMisc = QStringLiteral("/usr/share/fonts/X11/misc/");

// Every way of picking a face draws the face's own file or named instance, byte for byte: a
// family's named style, a collection's face by style or number, a variable font's instance by
// bold, italic or name, and a bitmap font in its own code page equals the Unicode one.
TEST_F(CliTest, EveryPickedFaceIsTheFacesOwnFileOrInstance) {
    // The names of the variable font are read from what is installed and not written into the
    // test. The value is empty when the font is missing, so it may be used only after the skip
    // below.
    const std::optional<PackagedInter> inter = InstalledInter();
    // One file stands for each package. GTEST_SKIP returns from the test, so nothing further down
    // runs with a face missing, and the message names the font that was looked for.
    for (const QString &needed : {kDejaVu + "DejaVuSansCondensed-Bold.ttf",
                                  kCarlito + "Carlito-Bold.ttf", kMisc + "9x15-KOI8-R.pcf.gz"})
        if (!QFile::exists(needed) || !inter)
            GTEST_SKIP() << (inter ? needed.toStdString() : "Inter")
                         << " is missing: fonts-dejavu-extra, fonts-crosextra-carlito, "
                            "fonts-inter-variable and xfonts-base give the faces";
    const QString ttc = path(QStringLiteral("carlito.ttc"));
    {
        // The inner braces close the file before the first command starts. Without them the
        // collection could still sit partly in the buffer when another process opens it.
        QFile f(ttc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(carlitoCollection());
    }
    const QString roman = QString::fromStdString(inter->Roman),
                  italic = QString::fromStdString(inter->Italic),
                  interFamily = QString::fromStdString(inter->Family),
                  semiBold = QString::fromStdString(inter->SemiBold);
    // Each row pairs a roundabout way to ask for a face with a more direct one, mostly the face's
    // own file, and both must give the same bytes. Some rows swap the two, such as bold of the
    // variable font, so that the installed family and its file are each tested through --bold and
    // through a style name.
    const struct {
        const char *name;
        QStringList picked, own;
    } cases[] = {
        {"a family's named style",
         {"--font", "DejaVu Sans", "--style", "Condensed Bold"},
         {"--font-file", kDejaVu + "DejaVuSansCondensed-Bold.ttf"}},
        {"a light style",
         {"--font", "DejaVu Sans", "--style", "ExtraLight"},
         {"--font-file", kDejaVu + "DejaVuSans-ExtraLight.ttf"}},
        {"a style name in another letter case",
         {"--font", "DejaVu Serif", "--style", "condensed italic"},
         {"--font-file", kDejaVu + "DejaVuSerifCondensed-Italic.ttf"}},
        {"a style of a file's family",
         {"--font-file", kDejaVu + "DejaVuSans.ttf", "--style", "Book"},
         {"--font-file", kDejaVu + "DejaVuSans.ttf"}},
        {"bold in a collection",
         {"--font-file", ttc, "--font", "Carlito", "--bold"},
         {"--font-file", kCarlito + "Carlito-Bold.ttf"}},
        {"bold italic in a collection",
         {"--font-file", ttc, "--bold", "--italic"},
         {"--font-file", kCarlito + "Carlito-BoldItalic.ttf"}},
        {"a collection's face by number",
         {"--font-file", ttc, "--face-index", "2"},
         {"--font-file", kCarlito + "Carlito-Italic.ttf"}},
        {"a collection's face by style",
         {"--font-file", ttc, "--style", "Bold Italic"},
         {"--font-file", kCarlito + "Carlito-BoldItalic.ttf"}},
        {"the regular face of a collection", {"--font-file", ttc}, {"--font", "Carlito"}},
        {"bold of an installed variable font",
         {"--font", interFamily, "--bold"},
         {"--font-file", roman, "--style", "Bold"}},
        {"bold of a variable font file",
         {"--font-file", roman, "--bold"},
         {"--font", interFamily, "--style", "Bold"}},
        {"a variable font's named instance",
         {"--font", interFamily, "--style", semiBold},
         {"--font-file", roman, "--style", semiBold.toLower()}},
        {"italic of a variable font",
         {"--font", interFamily, "--italic"},
         {"--font-file", italic, "--style", "Italic"}},
        {"bold italic of a variable font",
         {"--font-file", italic, "--bold", "--italic"},
         {"--font", interFamily, "--style", "Bold Italic"}},
        {"a bitmap font in ISO-8859-2",
         {"--font-file", kMisc + "9x15-ISO8859-2.pcf.gz", "--encoding", "ISO-8859-2"},
         {"--font-file", kMisc + "9x15.pcf.gz", "--encoding", "ISO-8859-2"}},
        {"a bitmap font in KOI8-R",
         {"--font-file", kMisc + "6x13-KOI8-R.pcf.gz", "--charset", "russian", "--encoding",
          "KOI8-R"},
         {"--font-file", kMisc + "6x13.pcf.gz", "--encoding", "KOI8-R"}},
        {"a bitmap font's own codes as the symbol set",
         {"--font-file", kMisc + "9x15-ISO8859-2.pcf.gz", "--charset", "symbol"},
         {"--font-file", kMisc + "9x15.pcf.gz", "--encoding", "ISO-8859-2"}},
        {"a bitmap font in ISO-8859-5",
         {"--font-file", kMisc + "10x20-ISO8859-5.pcf.gz", "--encoding", "ISO-8859-5"},
         {"--font-file", kMisc + "10x20.pcf.gz", "--encoding", "ISO-8859-5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair is drawn at two sizes, so a match that holds at one size by chance does not
        // pass.
        for (const char *size : {"13", "24"}) {
            // The list ends in -o on purpose: whatever is appended next is taken as the output
            // path. The path must therefore be the first element added, before the options of the
            // case.
            const QStringList common{"convert", "--pixel-size", size, "-q", "-o"};
            const RunResult picked = runCli(common + QStringList{path("picked.gdf")} + c.picked);
            const RunResult own = runCli(common + QStringList{path("own.gdf")} + c.own);
            ASSERT_EQ(picked.exitCode, 0) << picked.err.toStdString();
            ASSERT_EQ(own.exitCode, 0) << own.err.toStdString();
            EXPECT_EQ(fileBytes(path("picked.gdf")), fileBytes(path("own.gdf"))) << size << " px";
        }
    }
    // The instance is Inter's own Bold, not its Regular emboldened.
    const QStringList common{"convert", "--pixel-size", "24", "-q", "-o"};
    // The cases above would also agree if both sides made their bold from the Regular outlines.
    // Here the Regular instance is emboldened on request and must differ from what --bold chooses
    // for the family.
    ASSERT_EQ(
        runCli(common + QStringList{path("bold.gdf"), "--font", interFamily, "--bold"}).exitCode,
        0);
    ASSERT_EQ(runCli(common + QStringList{path("synthetic.gdf"), "--font-file", roman, "--style",
                                          "Regular", "--bold"})
                  .exitCode,
              0);
    EXPECT_NE(fileBytes(path("bold.gdf")), fileBytes(path("synthetic.gdf")));
}

// A style, face or family the font does not have is an error that names what it has.
TEST_F(CliTest, AMissingStyleOrFaceNamesWhatTheFontHas) {
    const std::optional<PackagedInter> inter = InstalledInter();
    if (!QFile::exists(kDejaVu + "DejaVuSansCondensed-Bold.ttf") || !inter)
        GTEST_SKIP() << "fonts-dejavu-extra and fonts-inter-variable give the faces";
    // The message lists what the font offers, so a user can correct the name from the error alone.
    // Faces are numbered from 0, which is why a file with a single face reports the range 0 to 0
    // for a request of 3.
    const struct {
        const char *name;
        QStringList options;
        QString message;
    } cases[] = {
        {"an installed family's unknown style",
         {"--font", "DejaVu Sans", "--style", "Condensed Boldest"},
         "Font family \"DejaVu Sans\" has no style \"Condensed Boldest\"; it has Bold, Bold "
         "Oblique, Book, Condensed, Condensed Bold, Condensed Bold Oblique, Condensed Oblique, "
         "ExtraLight, Oblique"},
        {"a variable font's unknown instance",
         {"--font-file", QString::fromStdString(inter->Roman), "--style", "Heavy"},
         QStringLiteral("has no style \"Heavy\"; it has ") + QString::fromStdString(inter->Styles)},
        {"a face number past the file's faces",
         {"--font-file", kFixtureTtf, "--face-index", "3"},
         "has no face 3; its faces are numbered 0 to 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runCli(QStringList{"convert", "-o", path("x.gdf")} + c.options);
        // The options are well formed and the fault appears only once the font has been looked at,
        // so this is exit code 1 and not the 2 of a usage error. The empty folder shows that no
        // output was begun.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(entries(), QStringList());
    }
}

// A face with almost none of the code page's characters is refused with the count, unless the
// font is asked for anyway; a face with most of them is written as usual.
TEST_F(CliTest, AFaceWithAlmostNoneOfThePageIsRefusedUnlessAskedFor) {
    const QString cursor = kMisc + "cursor.pcf.gz";
    if (!QFile::exists(cursor))
        GTEST_SKIP() << "xfonts-base gives the cursor font";
    // The list is reused with one option more further down, so the refused and the accepted run
    // differ in nothing but --allow-missing-glyphs.
    const QStringList convert{"convert", "-q", "-o", path("c.gdf"), "--font-file", cursor};
    const RunResult refused = runCli(convert);
    EXPECT_EQ(refused.exitCode, 1);
    // The text is compared in full because it carries the count and the way out. Of the 224 codes
    // from 32 to 255, windows-1252 leaves 218 printable: byte 127 is a control, and 0x81, 0x8D,
    // 0x8F, 0x90 and 0x9D are unassigned.
    EXPECT_EQ(refused.err.toStdString(),
              "glyphorn-cli: Cannot convert \"" + cursor.toStdString() +
                  "\": the face has 0 of the 218 printable characters of windows-1252; the "
                  "rest would be missing-glyph boxes (--allow-missing-glyphs writes the font "
                  "anyway)\n");
    EXPECT_EQ(entries(), QStringList());
    const RunResult anyway = runCli(convert + QStringList{"--allow-missing-glyphs"});
    EXPECT_EQ(anyway.exitCode, 0) << anyway.err.toStdString();
    // Characters the face lacks still take up their cells, so the file holds the full 224 glyphs
    // and each code keeps its place.
    EXPECT_EQ(loadGdf(path("c.gdf")).Header.nchars, 224);
    // A symbol font on purpose: the symbol set takes the bytes as the font's own codes.
    EXPECT_EQ(runCli(QStringList{"convert", "-q", "-o", path("s.gdf"), "--font-file", cursor,
                                 "--charset", "symbol"})
                  .exitCode,
              0);
    // The fixture has ASCII and Latin-1 letters: well over a quarter of windows-1251's
    // characters, though not one Cyrillic letter.
    EXPECT_EQ(runCli({"convert", "-q", "-o", path("f.gdf"), "--font-file", kFixtureTtf, "--charset",
                      "russian"})
                  .exitCode,
              0);
}

// A Windows bitmap font (Wine's "MS Sans Serif", a .fon of three sizes) is drawn from its own
// bitmaps in the page its header names, at the size nearest to the one asked for, the same bytes
// whether it is given as a file or installed; the default font is that family.
TEST_F(CliTest, AWindowsFonIsDrawnAtItsSizesFileOrInstalled) {
    const QString wine = QStringLiteral("/usr/share/wine/fonts/");
    for (const char *file : {"sserife.fon", "sserifer.fon"})
        if (!QFile::exists(wine + file))
            GLYPHORN_SKIP("Wine's bitmap fonts are missing (fonts-wine)");
    // Only the one font installed, so the family cannot resolve to anything else.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("fonts")));
    // A link is enough, because fontconfig reads the folder and not the place the file came from.
    // The folder holds this one font, which is why the other Windows font is later passed by its
    // path.
    ASSERT_TRUE(QFile::link(wine + "sserife.fon", path(QStringLiteral("fonts/sserife.fon"))));
    const QString conf = path(QStringLiteral("fonts.conf"));
    // The cache folder lies inside the test's own folder, so fontconfig neither picks up an old
    // cache of the user nor leaves a new one behind.
    ASSERT_TRUE(
        writeFile(conf, QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig><dir>%1</dir>"
                                       "<cachedir>%2</cachedir></fontconfig>\n")
                            .arg(path(QStringLiteral("fonts")), path(QStringLiteral("cache")))
                            .toUtf8()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), conf);
    // runCli cannot be used here because it puts one of the two shared configurations into
    // FONTCONFIG_FILE. This lambda runs the same program with the configuration written above.
    const auto run = [&](const QStringList &arguments) {
        return runProgram(QStringLiteral(GLYPHORN_CLI), QStringList{"convert", "-q"} + arguments,
                          env);
    };
    // The font has three sizes, so requests beyond either end take the nearest one: 6 points are 8
    // pixels and get the 13-row cell, 20 points are about 27 pixels and stay at 20 rows. The cell
    // is not the size asked for; 10 points are 13 pixels and give 16 rows.
    const struct {
        const char *points;
        int cellHeight;
    } sizes[] = {{"6", 13}, {"8", 13}, {"10", 16}, {"12", 20}, {"20", 20}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(std::string(size.points) + " pt");
        const QString file = path(QStringLiteral("file.gdf")), installed = path("installed.gdf");
        const RunResult fromFile =
            run({"--font-file", wine + "sserife.fon", "--size", size.points, "-o", file});
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
        EXPECT_EQ(loadGdf(file).Header.h, size.cellHeight);
        const RunResult family =
            run({"--font", "MS Sans Serif", "--size", size.points, "-o", installed});
        ASSERT_EQ(family.exitCode, 0) << family.err.toStdString();
        EXPECT_EQ(readAll(file), readAll(installed));
    }
    // The window's font, MS Sans Serif 13 px bold, is this one, emboldened.
    const RunResult designFont = run({"-o", path("default.gdf")});
    ASSERT_EQ(designFont.exitCode, 0) << designFont.err.toStdString();
    const RunResult bold = run({"--font-file", wine + "sserife.fon", "--pixel-size", "13", "--bold",
                                "-o", path("bold.gdf")});
    ASSERT_EQ(bold.exitCode, 0) << bold.err.toStdString();
    EXPECT_EQ(readAll(path("default.gdf")), readAll(path("bold.gdf")));
    // The Cyrillic one is whole in windows-1251, and its Cyrillic is there in KOI8-R too.
    for (const char *page : {"windows-1251", "KOI8-R"}) {
        // No --allow-missing-glyphs is given, so an exit code of 0 also says that enough of the
        // page was found in the font. The check does not end the test, so both pages are reported.
        const RunResult cyrillic = run(
            {"--font-file", wine + "sserifer.fon", "--encoding", page, "-o", path("cyrillic.gdf")});
        EXPECT_EQ(cyrillic.exitCode, 0) << page << ": " << cyrillic.err.toStdString();
    }
}

// convert without --preview, info, sample and fonts draw and read without the GUI: a platform
// plugin that cannot be found does not stop them, while it does stop the preview.
// Every command, the preview picture included, runs where a Qt GUI application cannot start: the
// platform plugins are missing and there is no display.
TEST_F(CliTest, NoCommandStartsAGuiApplicationNotEvenForAPreview) {
    const QString gdf = path(QStringLiteral("nogui.gdf"));
    // The run needs an environment that runCli would spoil, since that one selects the offscreen
    // platform. A result of true means that the process ended by itself with code 0; a crash
    // counts as false.
    const auto run = [&](const QString &program, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromUtf8(kTestFontsConf));
        // The platform is named but its plugins are looked for in a folder that does not exist,
        // and both kinds of display are taken away. A program that creates a GUI application
        // cannot start under these conditions.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"), path("no-plugins"));
        env.insert(QStringLiteral("QT_PLUGIN_PATH"), path("no-plugins"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path("."));
        process.start(program, arguments);
        process.waitForFinished(120000);
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    };
    const QString cli = QStringLiteral(GLYPHORN_CLI);
    // This is the control of the experiment: the window itself has to fail in the same
    // environment. Only then do the successful commands below mean that they work without a GUI
    // application.
    ASSERT_FALSE(run(QStringLiteral(GLYPHORN_EXE), {}))
        << "the window started without its platform plugin, so this test shows nothing";
    // The order matters from here on: this run writes the font that info and sample read next, and
    // the last conversion replaces it while it also draws the preview.
    EXPECT_TRUE(run(cli, {"convert", "--font", kFixture, "--pixel-size", "10", "-q", "-o", gdf}));
    EXPECT_TRUE(run(cli, {"info", gdf}));
    EXPECT_TRUE(run(cli, {"sample", gdf, "Ab", "-o", path("s.png")}));
    EXPECT_TRUE(run(cli, {"fonts"}));
    EXPECT_TRUE(run(cli, {"convert", "--font", kFixture, "--pixel-size", "10", "-q", "-o", gdf,
                          "--preview", path("p.png")}));
    EXPECT_TRUE(QFile::exists(path("p.png")));
}

// The built-in font used without --font is bold, so naming a font must reset the weight and not
// inherit it. Two equal files would mean that --bold has no effect or that a named font is bold
// from the start.
TEST_F(CliTest, BoldIsOffUnlessAskedForWhenAFontIsNamed) {
    const QString regular = path(QStringLiteral("regular.gdf"));
    const QString bold = path(QStringLiteral("bold.gdf"));
    ASSERT_EQ(runCli({"convert", "--font", "DejaVu Sans", "-q", "-o", regular}).exitCode, 0);
    ASSERT_EQ(runCli({"convert", "--font", "DejaVu Sans", "--bold", "-q", "-o", bold}).exitCode, 0);
    EXPECT_FALSE(fileBytes(regular) == fileBytes(bold));
}

TEST_F(CliTest, FontFileWorksWithoutInstallingTheFont) {
    const QString out = path(QStringLiteral("file.gdf"));
    // Without the test's font configuration the fixture family is unknown...
    const RunResult missing =
        runCli({"convert", "--font", kFixture, "--pixel-size", "10", "-o", out}, false);
    ASSERT_EQ(missing.exitCode, 1) << "the fixture font is installed, so this proves nothing";
    // ...yet its file can be used directly.
    const RunResult r = runCli(
        {"convert", "--font-file", kFixtureTtf, "--pixel-size", "10", "-q", "-o", out}, false);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectFixtureGlyphs(loadGdf(out), "windows-1252", 10);
}

TEST_F(CliTest, ReportsTheWrittenFile) {
    // The name given and the name written are kept apart because a name without an extension gets
    // .gdf appended, while FONT.GDF already counts as having one. The 17936 bytes are the 16-byte
    // header plus 224 glyphs of 8 x 10 bytes: 16 + 17920.
    const struct {
        const char *name;
        QString output;
        QString written;
        QStringList extra;
        QString stdoutText;
    } cases[] = {
        {"gdf appended",
         "font",
         "font.gdf",
         {},
         path("font.gdf") +
             ": cell 8 x 10 pixels, 17936 bytes, hinting: native (best for this size)\n"},
        {"upper-case extension kept",
         "FONT.GDF",
         "FONT.GDF",
         {},
         path("FONT.GDF") +
             ": cell 8 x 10 pixels, 17936 bytes, hinting: native (best for this size)\n"},
        {"quiet", "quiet.gdf", "quiet.gdf", {"--quiet"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runCli(QStringList{"convert", "--font", kFixture, "--pixel-size", "10",
                                               "--cell", "whole", "-o", path(c.output)} +
                                   c.extra);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The report goes to standard output and is compared whole, path included; with --quiet it
        // must be empty. Standard error stays empty on success in either case.
        EXPECT_EQ(r.out, c.stdoutText);
        EXPECT_EQ(r.err, QString());
        EXPECT_EQ(fileBytes(path(c.written)).size(), 17936u);
    }
}

// The report names the hinting the glyphs were drawn with, and says where the program chose it:
// FreeSans at 10 pixels merges accents under its own hinting, so the default takes the
// autohinter, and at 13 pixels its own. A bitmap face has no hinting to name.
TEST_F(CliTest, ReportNamesTheHintingDrawn) {
    const QString freeSans = QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
    const QString pcf = QStringLiteral("/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz");
    for (const QString &needed : {freeSans, pcf})
        if (!QFile::exists(needed))
            GTEST_SKIP() << needed.toStdString() << " is missing (scripts/install-deps.sh --tests)";
    // Only the end of the line is compared, because the cell and the file size before it depend on
    // the font. An explicit choice is named without "(best for this size)", and a name ending in
    // .c switches to C source, whose report counts glyphs and not bytes.
    const struct {
        const char *name;
        QStringList options;
        QString output;
        QString ending; // of the report line
    } cases[] = {
        {"best chooses the autohinter",
         {"--font-file", freeSans, "--pixel-size", "10"},
         "a.gdf",
         " bytes, hinting: auto (best for this size)\n"},
        {"best keeps the font's own",
         {"--font-file", freeSans, "--pixel-size", "13"},
         "b.gdf",
         " bytes, hinting: native (best for this size)\n"},
        {"asked for: none",
         {"--font-file", freeSans, "--pixel-size", "10", "--hinting", "none"},
         "c.gdf",
         " bytes, hinting: none\n"},
        {"asked for: light, smooth",
         {"--font-file", freeSans, "--pixel-size", "10", "--hinting", "light", "--smooth"},
         "d.gdf",
         " bytes, hinting: light\n"},
        {"C source",
         {"--font-file", freeSans, "--pixel-size", "10"},
         "e.c",
         " glyphs from code 32, hinting: auto (best for this size)\n"},
        {"a bitmap face", {"--font-file", pcf}, "f.gdf", " bytes\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runCli(QStringList{"convert", "-o", path(c.output)} + c.options, false);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(path(c.output))) << r.out.toStdString();
        EXPECT_TRUE(r.out.endsWith(c.ending)) << r.out.toStdString();
        // One line break means a report of exactly one line, so a second message or a warning on
        // standard output would fail here even though the start and the end match.
        EXPECT_EQ(r.out.count(QLatin1Char('\n')), 1) << r.out.toStdString();
    }
}

TEST_F(CliTest, PreviewIsTheWindowsPicture) {
    const QString png = path(QStringLiteral("preview.png"));
    const RunResult r =
        runCli({"convert", "--font", kFixture, "--pixel-size", "10", "-q", "-o", path("p.gdf"),
                "--preview", png, "--preview-size", "100x40", "--color", "336699"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage written(png);
    ASSERT_EQ(written.size(), QSize(100, 40));

    TFont font = FixtureFont(10);
    // The font has to repeat what the command was told: the colour 336699, 10 pixels, and the
    // default charset because no --charset was given. A difference in any of them would show as
    // differing pixels and look like a fault of the drawing.
    font.Color = RGBColor(0x33, 0x66, 0x99);
    font.Charset = DEFAULT_CHARSET;
    TBitmap expected(100, 40);
    RenderPreview(expected, font, GdCharacterSet(), kDefaultCellMode);
    // Counting gives one failure with a number in it instead of up to 4000 for a picture of 100 x
    // 40.
    int differing = 0, ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // QImage::pixel returns the alpha value in the top byte. Masking it on both sides
            // leaves red, green and blue to compare, and the constant below then reads as the
            // option does, with red in the highest byte.
            const QRgb pixel = written.pixel(x, y) & 0xFFFFFFu;
            differing += pixel != (expected.ScanLine(y)[x] & 0xFFFFFFu);
            ink += pixel == 0x336699u; // red first, as given
        }
    EXPECT_EQ(differing, 0);
    // Two blank pictures would also agree, so at least one pixel in the asked-for colour has to be
    // there.
    EXPECT_GT(ink, 0);
}

// The arguments are judged before any work is done: the rows for sample name an f.gdf that does
// not exist and still get exit code 2, not the 1 of an unreadable file. The usage text must follow
// each message, and the folder must stay empty.
TEST_F(CliTest, BadArgumentsAreUsageErrors) {
    const struct {
        const char *name;
        QStringList arguments;
        const char *message;
    } cases[] = {
        {"no command", {}, "missing command"},
        {"unknown command", {"frobnicate"}, "unknown command \"frobnicate\""},
        {"unknown option", {"convert", "--bogus", "-o", "x"}, "Unknown option 'bogus'"},
        {"missing output", {"convert", "--font", "Glyphorn Fixture"}, "missing -o/--output"},
        {"size not a number", {"convert", "--size", "ten", "-o", "x"}, "--size must be"},
        {"size zero", {"convert", "--size", "0", "-o", "x"}, "--size must be"},
        {"pixel size negative", {"convert", "--pixel-size", "-5", "-o", "x"}, "--pixel-size"},
        {"size and pixel size",
         {"convert", "--size", "9", "--pixel-size", "9", "-o", "x"},
         "not both"},
        {"short colour", {"convert", "--color", "12345", "-o", "x"}, "--color must be"},
        {"colour not hex", {"convert", "--color", "GG0000", "-o", "x"}, "--color must be"},
        {"unknown charset", {"convert", "--charset", "klingon", "-o", "x"}, "unknown --charset"},
        {"charset number too big", {"convert", "--charset", "256", "-o", "x"}, "0 to 255"},
        {"unknown encoding",
         {"convert", "--encoding", "no-such-page", "-o", "x"},
         "unknown encoding \"no-such-page\""},
        {"multi-byte encoding",
         {"convert", "--encoding", "UTF-8", "-o", "x"},
         "more than one byte per character"},
        {"multi-byte charset: Shift_JIS",
         {"convert", "--charset", "128", "-o", "x"},
         "encoding \"Shift_JIS\" uses more than one byte per character"},
        {"multi-byte charset: Korean", {"convert", "--charset", "129", "-o", "x"}, "EUC-KR"},
        {"multi-byte charset: Simplified Chinese",
         {"convert", "--charset", "134", "-o", "x"},
         "\"GBK\" uses more than one byte"},
        {"multi-byte charset: Traditional Chinese",
         {"convert", "--charset", "136", "-o", "x"},
         "\"Big5\" uses more than one byte"},
        {"bad preview size", {"convert", "--preview-size", "12by4", "-o", "x"}, "--preview-size"},
        {"threshold without smooth",
         {"convert", "--threshold", "64", "-o", "x"},
         "--threshold goes with --smooth"},
        {"threshold zero", {"convert", "--smooth", "--threshold", "0", "-o", "x"}, "--threshold"},
        {"threshold past full coverage",
         {"convert", "--smooth", "--threshold", "256", "-o", "x"},
         "--threshold"},
        {"unknown hinting",
         {"convert", "--hinting", "strong", "-o", "x"},
         "--hinting must be best, native, auto, light or none, not \"strong\""},
        {"info without file", {"info"}, "exactly one FILE"},
        {"sample without output", {"sample", "f.gdf", "A"}, "missing -o/--output"},
        {"sample with empty text", {"sample", "f.gdf", "", "-o", "x.png"}, "TEXT is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = c.arguments;
        // In the table "x" stands for an output file. It is replaced by a path in the test's
        // folder, so if a refused command wrote a file after all, the check of entries() would
        // find it and the working directory would stay clean.
        for (QString &a : arguments)
            if (a == QLatin1String("x"))
                a = path(QStringLiteral("x"));
        const RunResult r = runCli(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("glyphorn-cli: ")) &&
                    r.err.contains(QLatin1String(c.message)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage: glyphorn-cli"))) << r.err.toStdString();
        EXPECT_EQ(entries(), QStringList());
    }
}

TEST_F(CliTest, FailuresExitOneNameTheCauseAndWriteNothing) {
    // This file serves twice: as a plain file where the output path needs a folder, and as a font
    // of one byte, too short for its header.
    writeBytes(path("plain"), {'x'});
    writeBytes(path("not-a-font.ttf"), {'h', 'e', 'l', 'l', 'o'});
    // The list has to be taken after the input files are written and before the first command
    // runs. Each case is compared with it, so a file left by one case fails at that case.
    const QStringList before = entries();
    const struct {
        const char *name;
        QStringList arguments;
        QString message;
    } cases[] = {
        {"unknown family names the closest",
         {"convert", "--font", "Glyphorn Fixtur", "-o", path("a")},
         "no installed font family \"Glyphorn Fixtur\"; the closest is \"Glyphorn Fixture\""},
        {"output under a regular file",
         {"convert", "--font", kFixture, "-o", path("plain/x.gdf")},
         "Cannot write \"" + path("plain/x.gdf") + "\": Not a directory."},
        {"output in a missing folder",
         {"convert", "-o", path("missing/x.gdf")},
         "Cannot write \"" + path("missing/x.gdf") + "\": No such file or directory."},
        {"preview in a missing folder",
         {"convert", "-o", path("a.gdf"), "--preview", path("missing/p.png")},
         path("missing/p.png")},
        {"missing font file",
         {"convert", "--font-file", path("none.ttf"), "-o", path("a")},
         "Cannot read \"" + path("none.ttf") + "\": No such file or directory."},
        {"font file that is no font",
         {"convert", "--font-file", path("not-a-font.ttf"), "-o", path("a")},
         "\"" + path("not-a-font.ttf") + "\". It holds no font"},
        {"font file without the named family",
         {"convert", "--font-file", kFixtureTtf, "--font", "DejaVu Sans", "-o", path("a")},
         "has no family \"DejaVu Sans\"; it has Glyphorn Fixture"},
        {"info on a missing file",
         {"info", path("none.gdf")},
         "Cannot read \"" + path("none.gdf") + "\": No such file or directory."},
        {"sample of a damaged font",
         {"sample", path("plain"), "A", "-o", path("s.png")},
         "\"" + path("plain") + "\" is not a loadable GD font: the file is 1 byte, shorter"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("glyphorn-cli: ")) && r.err.contains(c.message))
            << r.err.toStdString();
        // A single line break means the message stands alone. Usage errors print the usage text as
        // well; a failure with correct arguments must not.
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        // For the preview in a missing folder this says more than it seems to: the output path of
        // the font itself is fine, yet a.gdf must not be left behind when the preview cannot be
        // written.
        EXPECT_EQ(entries(), before);
    }
}

// Builds a font file byte by byte, without the writer under test. The glyph bytes are not checked
// against the header, so a test can make a file that contradicts itself, such as a 2 x 1 cell with
// one byte of data.
std::vector<std::uint8_t> gdFile(std::int32_t count, std::int32_t first, std::int32_t w,
                                 std::int32_t h, std::vector<std::uint8_t> glyphs) {
    std::vector<std::uint8_t> out;
    // Each field is stored with its lowest byte first, so 'A' (65) becomes 41 00 00 00 in
    // hexadecimal. The cast to an unsigned type keeps the shift well defined should a field be
    // negative.
    for (std::int32_t field : {count, first, w, h})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(field) >> (8 * i)));
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    return out;
}

TEST_F(CliTest, InfoTellsWhetherGdLoadsTheFile) {
    const std::vector<std::uint8_t> sound = gdFile(1, 'A', 2, 1, {1, 0});
    std::vector<std::uint8_t> bigEndian = sound;
    // Turning round each group of four bytes changes the byte order of the 16-byte header and
    // leaves the glyph data alone. The count 1 then reads 00 00 00 01.
    for (int f = 0; f < 16; f += 4)
        std::reverse(bigEndian.begin() + f, bigEndian.begin() + f + 4);
    // Odd glyph values alone do not make a file unloadable, so that row has exit code 0 and a note
    // where the others have a problem. The short and the long body differ from the sound file by
    // one byte each way, which tests both sides of the exact size.
    const struct {
        const char *name;
        std::vector<std::uint8_t> bytes;
        int exitCode;
        const char *report;
    } cases[] = {
        {"sound", sound, 0, "verdict:   loadable by GD"},
        {"bytes other than 0 and 1", gdFile(1, 'A', 2, 1, {255, 7}), 0,
         "note:      2 bytes of glyph data are neither 0 nor 1"},
        {"big-endian", bigEndian, 1, "problem:   the header is big-endian"},
        {"short body", gdFile(1, 'A', 2, 1, {1}), 1, "problem:   the glyph data is 1 byte short"},
        {"long body", gdFile(1, 'A', 2, 1, {1, 0, 0}), 1, "1 byte after the last glyph"},
        {"zero width", gdFile(1, 'A', 0, 1, {}), 1, "problem:   the cell width is 0"},
        {"empty", {}, 1, "problem:   the file is empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("f.gdf"));
        writeBytes(file, c.bytes);
        const RunResult r = runCli({"info", file});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QLatin1String(c.report))) << r.out.toStdString();
        // The findings go to standard output for good and bad files alike, while standard error
        // has text only when the exit code is not 0. This line checks both directions at once.
        EXPECT_EQ(r.err.isEmpty(), c.exitCode == 0) << r.err.toStdString();
    }
}

TEST_F(CliTest, InfoAcceptsWhatConvertWrites) {
    const QString out = path(QStringLiteral("c.gdf"));
    ASSERT_EQ(runCli({"convert", "--font", kFixture, "--pixel-size", "10", "--cell", "whole", "-q",
                      "-o", out})
                  .exitCode,
              0);
    const RunResult r = runCli({"info", out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is fixed here, spacing included, since scripts may read it. The size is 16
    // + 224 * 8 * 10 = 17936, and the number the header announces must agree with it.
    EXPECT_EQ(r.out, "file:      " + out +
                         "\n"
                         "glyphs:    224, first code 32\n"
                         "cell:      8 x 10 pixels\n"
                         "size:      17936 bytes (the header announces 17936)\n"
                         "verdict:   loadable by GD (PHP imageloadfont, Perl GD::Font->load, "
                         "libgd)\n");
}

// Returns the picture as rows of '#' (black) and '.' (white).
std::vector<std::string> rowsOf(const QImage &image) {
    // A grey value between black and white becomes '?', which appears in no expected picture, so
    // blurred or blended pixels cannot pass. A picture that could not be loaded has no rows and
    // therefore differs from each expected one.
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x)
            row += qGray(image.pixel(x, y)) == 0     ? '#'
                   : qGray(image.pixel(x, y)) == 255 ? '.'
                                                     : '?';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(CliTest, SampleDrawsTextLikeGd) {
    // Codes 64..255 in 3 x 2 cells, all empty except 'A' (65), 'B' (66) and 0xC6, which is
    // Cyrillic Zhe in windows-1251 and a-e ligature in windows-1252.
    std::vector<std::uint8_t> glyphs(192 * 6, 0);
    // A cell is 6 bytes and the first code is 64, so 'A' (65) starts at byte 6 and 0xC6 (198) at
    // 134 * 6 = 804. The copy is unchecked: the code must be 64 to 255 and the cell exactly 6
    // bytes long.
    const auto setGlyph = [&](int code, std::vector<std::uint8_t> cell) {
        std::copy(cell.begin(), cell.end(), glyphs.begin() + (code - 64) * 6);
    };
    setGlyph('A', {1, 0, 1, 0, 1, 0});
    // The 9 is deliberate: the expected picture shows it as black, so any value other than 0 is
    // drawn as ink.
    setGlyph('B', {1, 1, 1, 0, 0, 9});
    setGlyph(0xC6, {1, 1, 0, 1, 1, 0});
    const QString font = path(QStringLiteral("tiny.gdf"));
    writeBytes(font, gdFile(192, 64, 3, 2, glyphs));

    // The rows can be read off the cells: "AB" starts with #.# of 'A' followed by ### of 'B'. The
    // question mark is code 63, one below the first glyph, and leaves three blank columns. KOI8-R
    // has Zhe at 0xF6, whose cell was left empty, so the picture is blank; the scaled case repeats
    // each pixel twice across and twice down.
    const struct {
        const char *name;
        QString text;
        QStringList options;
        std::vector<std::string> rows;
    } cases[] = {
        {"two glyphs", "AB", {}, {"#.####", ".#...#"}},
        {"a code below the font advances", "A?B", {}, {"#.#...###", ".#......#"}},
        {"windows-1252 by default", QStringLiteral("\u00c6"), {}, {"##.", "##."}},
        {"windows-1251",
         QStringLiteral("\u0416A"),
         {"--encoding", "windows-1251"},
         {"##.#.#", "##..#."}},
        {"KOI8-R puts Zhe elsewhere",
         QStringLiteral("\u0416"),
         {"--encoding", "KOI8-R"},
         {"...", "..."}},
        {"scaled",
         "BA",
         {"--scale", "2"},
         {"########..##", "########..##", "....##..##..", "....##..##.."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString png = path(QStringLiteral("s.png"));
        // Without this a run that wrote nothing would be judged by the picture of the case before
        // it.
        QFile::remove(png);
        const RunResult r = runCli(QStringList{"sample", font, c.text, "-o", png} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(rowsOf(QImage(png)), c.rows);
    }
}

// libpng refuses a picture over 1,000,000 pixels wide: the refusal is an error naming the file,
// and no picture is left behind.
TEST_F(CliTest, APictureTooWideForPngIsAnErrorNamingTheFile) {
    const QString font = path(QStringLiteral("wide.gdf"));
    writeBytes(font, gdFile(1, 'A', 8, 1, std::vector<std::uint8_t>(8, 1)));
    const QStringList before = entries();
    const QString png = path(QStringLiteral("wide.png"));
    // The count is just over the limit: 125001 characters of 8 pixels are 1000008 pixels, while
    // 125000 would be exactly the 1,000,000 still allowed. The cell is one row high, so the
    // picture stays small in memory.
    const RunResult r = runCli({"sample", font, QString(125001, QLatin1Char('A')), "-o", png});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "glyphorn-cli: Cannot write \"" + png +
                         "\": the picture could not be encoded as PNG (Invalid IHDR data: Image "
                         "width exceeds user limit in IHDR).\n");
    EXPECT_EQ(entries(), before);
}

TEST_F(CliTest, SampleNamesCharactersTheEncodingLacks) {
    const QString font = path(QStringLiteral("tiny.gdf"));
    writeBytes(font, gdFile(1, 'A', 1, 1, {1}));
    // ISO-8859-1 has 'A' but none of the other three characters. The message must list exactly
    // those, in the order of the text and with their code points, so that a character which cannot
    // be seen in a terminal can still be identified.
    const RunResult r = runCli({"sample", font, QStringLiteral("A\u0416\u20ac\u4e2d"), "-o",
                                path(QStringLiteral("s.png")), "--encoding", "ISO-8859-1"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("glyphorn-cli: the text has characters that ISO-8859-1 "
                                    "cannot encode: \"\u0416\" (U+0416), \"\u20ac\" (U+20AC), "
                                    "\"\u4e2d\" (U+4E2D)\n"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("tiny.gdf")});
}

TEST_F(CliTest, FontsListsTheInstalledFamilies) {
    const RunResult r = runCli({"fonts"});
    EXPECT_EQ(r.exitCode, 0);
    // The output ends in a line break, so a plain split would leave an empty last entry. Only two
    // families are looked for, as the rest depends on what is installed.
    const QStringList families = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(families.contains(kFixture));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
}

TEST_F(CliTest, EncodingsListsThePagesConvertAccepts) {
    const RunResult r = runCli({"encodings"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList pages = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The list adds up to 29 pages: these five, nine for Windows and fifteen parts of ISO-8859. It
    // is a minimum, because the command may print more.
    QStringList expected = {"KOI8-R", "KOI8-U", "IBM437", "IBM850", "IBM866"};
    for (int page = 1250; page <= 1258; ++page)
        expected << QStringLiteral("windows-%1").arg(page);
    for (int part = 1; part <= 16; ++part)
        if (part != 12) // there is no ISO-8859-12
            expected << QStringLiteral("ISO-8859-%1").arg(part);
    for (const QString &page : expected)
        EXPECT_TRUE(pages.contains(page)) << page.toStdString();
    // The first entry is also the page used when neither a charset nor an encoding is given, so
    // the default stays easy to find in the list.
    EXPECT_EQ(pages.first(), QStringLiteral("windows-1252"));
    // The loop goes over what the command printed and not over the list above. A page added to the
    // output but refused by convert is therefore caught without any change here.
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        const RunResult c = runCli({"convert", "--font-file", kFixtureTtf, "--encoding", page, "-q",
                                    "-o", path("out.gdf")});
        EXPECT_EQ(c.exitCode, 0) << c.err.toStdString();
    }
}

TEST_F(CliTest, HelpAndVersion) {
    // Only the beginning of each text is fixed, so options can be added to the help without
    // touching the test. GLYPHORN_VERSION is joined to the literals at compile time and must be a
    // string literal.
    const struct {
        QStringList arguments;
        const char *output;
    } cases[] = {
        {{"--version"}, "glyphorn-cli " GLYPHORN_VERSION "\n"},
        {{"convert", "--version"}, "glyphorn-cli " GLYPHORN_VERSION "\n"},
        {{"--help"}, "Usage: glyphorn-cli <command> [options]\n"},
        {{"convert", "--help"}, "Usage: glyphorn-cli convert [options]\n"},
        {{"sample", "--help"}, "Usage: glyphorn-cli sample [options] FILE TEXT -o PNG\n"},
        // Every command's help lists --help-all; it must answer, not fail for a missing -o.
        {{"--help-all"}, "Usage: glyphorn-cli <command> [options]\n"},
        {{"convert", "--help-all"}, "Usage: glyphorn-cli convert [options]\n"},
        {{"info", "--help-all"}, "Usage: glyphorn-cli info [options] FILE\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.startsWith(QLatin1String(c.output))) << r.out.toStdString();
    }
}

// The fixture's characters are 6 pixels wide but for 'W' (8, a rectangle filling its cell): the
// even cell is 6 wide and narrows 'W' into it; a width by hand centres the others.
TEST_F(CliTest, EvenCellCentresAndNarrowsTheFixturesGlyphs) {
    // The shift is the spare width halved and rounded down: (8 - 6) / 2 = 1 and (11 - 6) / 2 = 2.
    // With a width of 7 the one spare pixel goes to the right, so the shift stays 0.
    const struct {
        QStringList options;
        int width;
        int shift; // where the 6-pixel characters start
    } cases[] = {
        {{"--cell", "even"}, 6, 0},
        {{"--cell", "even", "--cell-width", "7"}, 7, 0},
        {{"--cell", "even", "--cell-width", "8"}, 8, 1},
        {{"--cell", "even", "--cell-width", "11"}, 11, 2},
    };
    const ByteDecodeTable decode = DecodeTableOf("windows-1252");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        const QString out = path(QStringLiteral("even.gdf"));
        const RunResult r =
            runCli(QStringList{"convert", "--font", kFixture, "--pixel-size", "10", "-o", out} +
                   c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("cell %1 x 10 pixels").arg(c.width)))
            << r.out.toStdString();
        const GdFont font = loadGdf(out);
        ASSERT_EQ(font.Header.w, c.width);
        for (int code = 32; code < 256; ++code) {
            GlyphCell expected = ExpectedFixtureCell(decode[code], 10, c.width, 10, c.shift);
            // 'W' is 8 pixels wide and cannot follow the common shift. In a cell of 6 it is
            // narrowed to 6 and starts at 0; in a cell of 11 it keeps its 8 pixels and starts at
            // (11 - 8) / 2 = 1, filling columns 1 to 8.
            if (code == 'W') { // a full block, narrowed to the cell or centred in it
                const int w = std::min(8, c.width), left = (c.width - w) / 2;
                for (std::size_t i = 0; i < expected.size(); ++i)
                    expected[i] = int(i % c.width) >= left && int(i % c.width) < left + w;
            }
            EXPECT_EQ(picture(glyphOf(font, code), c.width), picture(expected, c.width))
                << "code " << code;
        }
    }
}

// These options are refused and not ignored, so a user does not get a file that silently differs
// from the request. The x.gdf given to --from does not exist either; the clash of options is
// reported before anything is read, which is why the exit code is 2.
TEST_F(CliTest, CellWidthAndCodesAreRefusedWhereTheyMeanNothing) {
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"--cell", "whole", "--cell-width", "8"}, "--cell-width needs --cell even; a whole cell"},
        {{"--cell", "tight", "--cell-width", "8"}, "--cell-width needs --cell even; a tight cell"},
        {{"--cell", "even", "--cell-width", "0"}, "--cell-width must be a whole number from 1"},
        {{"--cell", "even", "--cell-width", "wide"}, "--cell-width must be a whole number"},
        {{"--codes", "128-127"}, "--codes must be FIRST-LAST"},
        {{"--codes", "0-256"}, "--codes must be FIRST-LAST"},
        {{"--codes", "-1-20"}, "--codes must be FIRST-LAST"},
        {{"--codes", "a-z"}, "--codes must be FIRST-LAST"},
        {{"--codes", ""}, "--codes must be FIRST-LAST"},
        {{"--from", "x.gdf", "--codes", "0-255"}, "--codes cannot be used with it"},
        {{"--from", "x.gdf", "--cell-width", "5"}, "--cell-width cannot be used with it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult r = runCli(QStringList{"convert", "-o", path("x.gdf")} + c.arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        EXPECT_EQ(entries(), QStringList());
    }
}

// A file may hold any range of codes; info, C source, --from and sample take it as it is.
TEST_F(CliTest, CodesChooseTheGlyphsTheFileHolds) {
    // Both ends of a range belong to it: 32-126 holds 126 - 32 + 1 = 95 glyphs. A single number is
    // a range of one, so "65" means the same as writing 65-65.
    const struct {
        const char *codes;
        int first, count;
    } cases[] = {{"0-255", 0, 256}, {"32-126", 32, 95}, {"200-200", 200, 1}, {"65", 65, 1}};
    const ByteDecodeTable decode = DecodeTableOf("windows-1252");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codes);
        const QString out = path(QStringLiteral("codes.gdf"));
        const RunResult r = runCli(
            {"convert", "--font", kFixture, "--pixel-size", "10", "--codes", c.codes, "-o", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const GdFont font = loadGdf(out);
        EXPECT_EQ(font.Header.offset, c.first);
        EXPECT_EQ(font.Header.nchars, c.count);
        // The size is worked out from the header and compared with the report: 16 bytes plus one
        // byte for each pixel of each glyph. For one 6 x 10 glyph that is 76.
        const std::int64_t size = 16 + std::int64_t{c.count} * font.Header.w * font.Header.h;
        EXPECT_TRUE(r.out.contains(QStringLiteral(", %1 bytes").arg(size))) << r.out.toStdString();
        // Codes below 32 are controls in windows-1252 and the fixture's rule is not applied to
        // them, so for 0-255 the comparison starts at 32. The last code is first + count - 1.
        for (int code = std::max(c.first, 32); code < c.first + c.count; ++code)
            EXPECT_EQ(picture(glyphOf(font, code), font.Header.w),
                      picture(ExpectedFixtureCell(decode[code], 10, font.Header.w, font.Header.h),
                              font.Header.w))
                << "code " << code;

        const RunResult info = runCli({"info", out});
        EXPECT_EQ(info.exitCode, 0) << info.out.toStdString();
        EXPECT_TRUE(info.out.contains(
            QStringLiteral("glyphs:    %1, first code %2").arg(c.count).arg(c.first)))
            << info.out.toStdString();
        // Reading a file back with --from and writing it again must change no byte, also for a
        // range that does not begin at 32. That would fail if some step assumed 224 glyphs.
        const RunResult copy = runCli({"convert", "--from", out, "-q", "-o", path("copy.gdf")});
        EXPECT_EQ(copy.exitCode, 0) << copy.err.toStdString();
        EXPECT_TRUE(fileBytes(path("copy.gdf")) == fileBytes(out));
        const RunResult source = runCli({"convert", "--font", kFixture, "--pixel-size", "10",
                                         "--codes", c.codes, "-o", path("codes.c")});
        EXPECT_EQ(source.exitCode, 0) << source.err.toStdString();
        EXPECT_TRUE(
            source.out.contains(QStringLiteral("%1 glyphs from code %2").arg(c.count).arg(c.first)))
            << source.out.toStdString();
    }
}

// IBM437 shows its bytes 1 to 31 as the PC's glyphs: a file of all 256 codes holds them, and
// sample draws them as GD does.
TEST_F(CliTest, DosCodesBelow32AreThePcsGlyphs) {
    const QString out = path(QStringLiteral("dos.gdf"));
    const RunResult r = runCli({"convert", "--font", "DejaVu Sans Mono", "--pixel-size", "16",
                                "--encoding", "IBM437", "--codes", "0-255", "-q", "-o", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const GdFont font = loadGdf(out);
    ASSERT_EQ(font.Header.offset, 0);
    for (int code = 1; code < 32; ++code)
        EXPECT_GT(inkCount(glyphOf(font, code)), 0u) << "code " << code;
    // The smiley and the heart are not the missing glyph that code 0 (a control) is.
    EXPECT_NE(glyphOf(font, 1), glyphOf(font, 0));
    EXPECT_NE(glyphOf(font, 3), glyphOf(font, 1));

    const QString png = path(QStringLiteral("dos.png"));
    // The text is the smiley and the heart, which IBM437 holds at the bytes 1 and 3. So sample has
    // to turn these characters into codes below 32 and not drop them as controls.
    const RunResult s = runCli(
        {"sample", out, QString::fromUtf8("\u263A\u2665"), "--encoding", "IBM437", "-o", png});
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(2 * font.Header.w, font.Header.h));
    for (int i = 0; i < 2; ++i) {
        const GlyphCell glyph = glyphOf(font, i == 0 ? 1 : 3);
        // The size was checked above, so both reads stay inside the picture. The second character
        // begins one cell width further right, and a pixel in the darker half counts as ink.
        for (int y = 0; y < font.Header.h; ++y)
            for (int x = 0; x < font.Header.w; ++x)
                ASSERT_EQ(glyph[std::size_t(y) * font.Header.w + x] != 0,
                          qGray(image.pixel(i * font.Header.w + x, y)) < 128)
                    << "character " << i << " pixel " << x << "," << y;
    }
}

// Damaged fonts whose hinting fails or never ends are drawn from their outlines; a font that
// draws nothing at all is refused. Either way the result is never a file GD cannot load.
TEST_F(CliTest, DamagedFontsGiveALoadableFileOrAClearError) {
    const QString damaged = QStringLiteral(GLYPHORN_FIXTURE_DIR "/../damaged/");
    // The reference is written with the same size and cell as the damaged fonts get below in their
    // whole-cell run. Any difference between the files is then due to the font file alone.
    const QString sound = path(QStringLiteral("sound.gdf"));
    ASSERT_EQ(runCli({"convert", "--font-file", kFixtureTtf, "--pixel-size", "10", "--cell",
                      "whole", "-q", "-o", sound})
                  .exitCode,
              0);
    const struct {
        const char *file;
        bool loadable;
    } cases[] = {{"EndlessHinting.ttf", true}, {"BadPrep.ttf", true}, {"NoGlyphs.ttf", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        for (const char *cell : {"whole", "tight", "metrics", "even"}) {
            SCOPED_TRACE(cell);
            const QString out = path(QStringLiteral("d.gdf"));
            // The cases reuse one name. If the file of an earlier case remained, the check that a
            // refused font leaves no file would fail for the wrong reason, and a run that wrote
            // nothing could seem to have succeeded.
            QFile::remove(out);
            const RunResult r = runCli({"convert", "--font-file", damaged + c.file, "--pixel-size",
                                        "10", "--cell", cell, "-q", "-o", out});
            if (!c.loadable) {
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_TRUE(r.err.contains(QLatin1String("which no GD loads; the font file may "
                                                         "be damaged")))
                    << r.err.toStdString();
                EXPECT_FALSE(QFile::exists(out));
                continue;
            }
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            const RunResult info = runCli({"info", out});
            EXPECT_EQ(info.exitCode, 0) << info.out.toStdString();
            EXPECT_TRUE(info.out.contains(QLatin1String("verdict:   loadable by GD")));
            // The reference has the whole cell, so the bytes can only be compared in that mode.
            // For the other modes it is enough that GD would load the file.
            if (QLatin1String(cell) == QLatin1String("whole")) {
                EXPECT_TRUE(fileBytes(out) == fileBytes(sound)) << "not the sound font's glyphs";
            }
        }
    }
}

// Bitmap fonts whose glyphs FreeType hands over in unusual forms: a glyph with a box but no
// bitmap (a BDF glyph without BITMAP lines) is drawn empty rather than read from nowhere, and
// 2-bit greys are taken pixel by pixel, not as bytes. The block of every other glyph stays as
// the font draws it, in every cell and both modes.
TEST_F(CliTest, BitmapGlyphsWithoutPixelsOrInFewBitsAreDrawnAsTheFontHasThem) {
    const QString damaged = QStringLiteral(GLYPHORN_FIXTURE_DIR "/../damaged/");
    const std::string block = "......\n"
                              ".####.\n"
                              ".####.\n"
                              ".####.\n"
                              ".####.\n"
                              ".####.\n"
                              ".####.\n"
                              "......\n";
    const std::string blockAndHalf = "......\n"
                                     ".#####\n"
                                     ".#####\n"
                                     ".#####\n"
                                     ".#####\n"
                                     ".#####\n"
                                     ".#####\n"
                                     "......\n";
    std::string empty;
    for (int row = 0; row < 8; ++row)
        empty += "......\n";
    // The expected pictures are the same for crisp and for smoothed drawing. The block spans
    // columns 1 to 4, hence a tight width of 4; in the grey font the ink reaches column 5, which
    // makes it 5. In both the ink fills rows 1 to 6.
    const struct {
        const char *file;
        std::string a, b; // the glyphs of A and B in the 6 x 8 cell of the font
        int tightWidth;   // the tight cell's width: the ink of every glyph, half ink included
    } cases[] = {
        {"NoBitmap.bdf", empty, block, 4},
        {"Grey2.bdf", blockAndHalf, blockAndHalf, 5},
    };
    for (const auto &c : cases) {
        for (const char *cell : {"whole", "tight", "metrics", "even"}) {
            for (const bool smooth : {false, true}) {
                SCOPED_TRACE(std::string(c.file) + " " + cell + (smooth ? " smooth" : ""));
                const QString out = path(QStringLiteral("b.gdf"));
                QStringList arguments = {
                    "convert", "--font-file", damaged + c.file, "--cell", cell, "-q", "-o", out};
                if (smooth)
                    arguments << "--smooth";
                const RunResult r = runCli(arguments);
                ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
                const GdFont font = loadGdf(out);
                const GlyphCell a = glyphOf(font, 'A'), b = glyphOf(font, 'B');
                // A tight cell cuts away the blank border, so the 6 x 8 pictures do not fit it.
                // What can be said is that the block fills the cell: 4 x 6 = 24 ink pixels in the
                // first font and 5 x 6 = 30 in the second, while a glyph without a bitmap has
                // none.
                if (QLatin1String(cell) == QLatin1String("tight")) {
                    // The cell is the block's rows and the ink's columns, all of them ink.
                    ASSERT_EQ(font.Header.w, c.tightWidth);
                    ASSERT_EQ(font.Header.h, 6);
                    EXPECT_EQ(inkCount(b), b.size()) << picture(b, font.Header.w);
                    EXPECT_EQ(inkCount(a), c.a == empty ? 0u : a.size());
                    continue;
                }
                ASSERT_EQ(font.Header.w, 6);
                ASSERT_EQ(font.Header.h, 8);
                EXPECT_EQ(picture(a, 6), c.a);
                EXPECT_EQ(picture(b, 6), c.b);
            }
        }
    }
}

// A font whose character map is sound but whose outlines draw nothing (a damaged file) is
// refused naming the file, with or without lines drawn across it and for C output too; nothing
// is written.
TEST_F(CliTest, AFontWhoseGlyphsDrawNothingIsRefused) {
    const QString damaged = QStringLiteral(GLYPHORN_FIXTURE_DIR "/../damaged/");
    // An underline or strikeout puts ink into each cell even when the outlines draw nothing. The
    // cases with those options therefore check that the refusal looks at the glyphs themselves and
    // not at the finished cells.
    for (const char *file : {"FlippedLoca.ttf", "CutShort.ttf"})
        for (const QStringList &options :
             {QStringList{"-o", path("d.gdf")}, QStringList{"--underline", "-o", path("d.gdf")},
              QStringList{"--strikeout", "--cell", "even", "-o", path("d.c")}}) {
            SCOPED_TRACE(std::string(file) + " " + options.join(' ').toStdString());
            const RunResult r =
                runCli(QStringList{"convert", "--font-file", damaged + file} + options);
            EXPECT_EQ(r.exitCode, 1);
            // The whole message is compared, because it must name the font file and say how many
            // glyphs of which codes were tried: 224 for the codes 32 to 255. It is the same for GD
            // and for C output.
            EXPECT_EQ(r.err.toStdString(),
                      "glyphorn-cli: Cannot convert \"" + (damaged + file).toStdString() +
                          "\": none of its 224 glyphs for the codes 32 to 255 draws a pixel, so "
                          "the file would show nothing; the font file may be damaged.\n");
            EXPECT_EQ(entries(), QStringList());
        }
}

} // namespace
