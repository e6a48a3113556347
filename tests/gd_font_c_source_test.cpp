// The C source writer on its own: the getter's name rule, the header's path, and the text it
// produces for glyphs and descriptions that could break it.
#include "gdfont/gd_font_c_source.h"
#include "gdfont/gd_font_error.h"
#include "graphics/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Gathers the writer's output by appending each chunk in the order it arrives, so the text comes
// out whole however many calls the writer makes. The fixed name "Test" is why the tests below look
// for gdFontTestData.
std::string sourceOf(const GdFont &font, const GdFontCDescription &description = {}) {
    std::string text;
    writeGdFontCSource(
        [&text](const void *data, std::size_t size) {
            text.append(static_cast<const char *>(data), size);
        },
        font, "Test", "test.h", description);
    return text;
}

// The glyphs hold one byte per pixel, row after row, and nothing here checks their number: the
// caller passes nchars * w * h bytes, for example 260 for one glyph of 130 x 2.
GdFont fontOf(int nchars, int offset, int w, int h, std::vector<std::uint8_t> glyphs) {
    GdFont font;
    font.Header = {nchars, offset, w, h};
    font.Glyphs = std::move(glyphs);
    return font;
}

} // namespace

// Spaces, hyphens and other ASCII punctuation end a word and are dropped, and the next letter
// becomes a capital; an underscore stays inside its word. The clash with libgd is judged by the
// first word: "medium bold" gets the suffix Font, while "tinyfont" is one word of its own and gets
// none.
TEST(GdFontCName, MakesAnIdentifierFromAnyName) {
    const struct {
        const char *text;
        const char *name;
    } cases[] = {
        {"myfont", "Myfont"},
        {"my font", "MyFont"},
        {"dejavu-sans 12b", "DejavuSans12b"},
        {"my font-12", "MyFont12"},
        {"myFont", "MyFont"},
        {"my_font", "My_font"},
        {"12 px", "12Px"}, // gdFontGet12Px is valid: the prefix comes first
        {"int", "Int"},    // keywords are lower case; the capital alone avoids them
        {"static", "Static"},
        {"_Bool", "_Bool"},
        {"Gr\xC3\xB6\xC3\x9F"
         "e",
         "Gre"}, // non-ASCII left out, the word goes on
        {"\xD0\xA8\xD1\x80\xD0\xB8\xD1\x84\xD1\x82", "Font"}, // nothing ASCII left
        {"", "Font"},
        {"*** ---", "Font"},
        {"a\tb\nc", "ABC"},
        {"tiny", "TinyFont"}, // libgd's own gdFontGetTiny would clash
        {"Giant", "GiantFont"},
        {"medium bold", "MediumBoldFont"},
        {"small", "SmallFont"},
        {"large", "LargeFont"},
        {"tiny font", "TinyFont"},
        {"tinyfont", "Tinyfont"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gdFontCName(c.text), c.name) << "from \"" << c.text << "\"";
}

// Only the last extension is cut before the name rule applies, so "a.b.c" becomes "a.b" and then
// "AB". In ".c" the leading dot starts the name rather than an extension, which leaves "C".
TEST(GdFontCName, ComesFromTheFileNameWithoutFolderOrExtension) {
    const struct {
        const char *path;
        const char *name;
    } cases[] = {
        {"fonts/my font.c", "MyFont"}, {"dir.v2/font", "Font"}, {"a.b.c", "AB"}, {".c", "C"},
        {"/tmp/tiny.c", "TinyFont"},   {"x/12.c", "12"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gdFontCNameOfPath(c.path), c.name) << "from " << c.path;
}

// The dot in "dir.v2/font" belongs to the folder and must stay. A source called "font.h" maps to
// itself, so the two paths can be equal.
TEST(GdFontCHeaderPath, ReplacesTheExtensionOfTheFileOnly) {
    const struct {
        const char *source;
        const char *header;
    } cases[] = {
        {"font.c", "font.h"}, {"dir/font.C", "dir/font.h"},
        {"font", "font.h"},   {"dir.v2/font", "dir.v2/font.h"},
        {".c", ".c.h"},       {"a.b.c", "a.b.h"},
        {"font.h", "font.h"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gdFontCHeaderPath(c.source), c.header) << "for " << c.source;
}

TEST(GdFontCSource, WrapsWideRowsAtOneHundredColumnsAndKeepsEveryByte) {
    const int w = 130;
    std::vector<std::uint8_t> glyphs(2 * w, 0);
    // Ink on both sides of the row boundary makes a byte lost, doubled or moved there show up in
    // the comparison.
    glyphs[0] = glyphs[w - 1] = glyphs[w] = 1;
    const std::string text = sourceOf(fontOf(1, 65, w, 2, glyphs));
    std::istringstream lines(text);
    std::string line, bytes;
    bool inArray = false;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 100u) << line;
        // The end is tested before collecting and the start after it, so neither the closing brace
        // nor the declaration line lands in the bytes.
        if (line == "};")
            inArray = false;
        // Comment lines inside the array are skipped and the four spaces of indent removed. What
        // remains is pairs such as "0,": at most 48 of them fit in 100 columns, so a row of 130
        // pixels needs several lines.
        if (inArray && line.rfind("    /*", 0) != 0)
            bytes += line.substr(4);
        if (line == "static char gdFontTestData[] = {")
            inArray = true;
    }
    std::string expected;
    for (std::uint8_t b : glyphs)
        expected += b ? "1," : "0,";
    EXPECT_EQ(bytes, expected);
}

TEST(GdFontCSource, WritesAnyInkByteAsOne) {
    // GD draws every non-zero byte as ink, so 2 and 255 from an old file become 1.
    const std::string text = sourceOf(fontOf(1, 32, 4, 1, {0, 2, 255, 1}));
    // The line breaks and the indent in the pattern make this the complete row, with no value
    // before or after the four.
    EXPECT_NE(text.find("\n    0,1,1,1,\n"), std::string::npos) << text;
}

TEST(GdFontCSource, DescriptionCannotEndTheCommentOrBreakItsLines) {
    GdFontCDescription d;
    d.Face = "Evil */ int x; /* Face";
    d.Source = "two\nlines*/.gdf";
    const std::string text = sourceOf(fontOf(1, 32, 1, 1, {1}), d);
    const std::size_t end = text.find("*/");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(end, 12), "*/\n\n#include") << text;
    EXPECT_NE(text.find(" * Face:      Evil * / int x; /* Face\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" * Source:    two lines* /.gdf\n"), std::string::npos) << text;
}

// The comment names the face as it was picked: family, named style, then the added styles and
// the hinting when it is not the font's own, as chosen where the choice was left to measurement
// (the autohinter for DejaVu Sans at 8 pixels).
TEST(GdFontCSource, DescribesTheFaceAsPicked) {
    const struct {
        const char *styleName;
        int bits; // bit 0 bold, bit 1 italic
        bool smooth;
        THinting hinting;
        int pixels;
        const char *face;
    } cases[] = {
        {"", 0, false, THinting::Native, 11, "DejaVu Sans"},
        {"Condensed Bold", 0, false, THinting::Native, 11, "DejaVu Sans Condensed Bold"},
        {"", 0, false, THinting::Best, 8, "DejaVu Sans, autohinted"},
        {"", 0, false, THinting::Best, 11, "DejaVu Sans"},
        {"", 0, false, THinting::None, 11, "DejaVu Sans, unhinted"},
        {"ExtraLight", 2, true, THinting::Native, 11,
         "DejaVu Sans ExtraLight, italic anti-aliased"},
        {"", 3, false, THinting::Native, 11, "DejaVu Sans, bold italic"},
    };
    for (const auto &c : cases) {
        TFont font;
        font.SetName("DejaVu Sans");
        font.StyleName = c.styleName;
        font.Style.Set(fsBold, c.bits & 1);
        font.Style.Set(fsItalic, (c.bits & 2) != 0);
        font.Smooth = c.smooth;
        font.Hinting = c.hinting;
        font.SetHeight(-c.pixels);
        EXPECT_EQ(describeFont(font).Face, c.face) << c.styleName << " " << c.bits;
    }
}

// A header that is its source under another name would leave one file holding both: refused for
// every caller (the window included), and the file keeps its contents.
TEST(GdFontCFiles, AHeaderThatIsItsSourceIsRefused) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/gd_font_c_source_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    std::ofstream(folder / "s.c") << "keep";
    std::ofstream(folder / "h.c") << "keep";
    fs::create_symlink("s.c", folder / "s.h");
    fs::create_hard_link(folder / "h.c", folder / "h.h");
    const GdFont font = fontOf(1, 65, 1, 1, {1});
    for (const char *name : {"s.c", "h.c"}) {
        SCOPED_TRACE(name);
        const fs::path source = folder / name;
        try {
            writeGdFontCFiles(source.string(), "Test", {}, producerOf(font));
            ADD_FAILURE() << "written";
        } catch (const GdFontError &e) {
            EXPECT_NE(std::string(e.what()).find("is the same file"), std::string::npos)
                << e.what();
        }
        std::ifstream in(source);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "keep");
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4);
    fs::remove_all(folder);
}

namespace {

// Feeds the file of font to a GdFontCSourceWriter in pieces of piece bytes; returns the text and
// sets largest to the largest piece of text the writer handed on.
std::string sourceInPieces(const GdFont &font, std::size_t piece, std::size_t &largest) {
    std::string file(kGdHeaderBytes, '\0');
    EncodeGdFontHeader(font.Header, reinterpret_cast<std::uint8_t *>(file.data()));
    file.append(font.Glyphs.begin(), font.Glyphs.end());
    std::string text;
    largest = 0;
    GdFontCSourceWriter writer(
        [&](const void *data, std::size_t size) {
            largest = std::max(largest, size);
            text.append(static_cast<const char *>(data), size);
        },
        "t.c", "Test", "test.h", {});
    for (std::size_t at = 0; at < file.size(); at += piece)
        writer.Write(file.data() + at, std::min(piece, file.size() - at));
    writer.Finish();
    return text;
}

} // namespace

// The source comes out the same however the file's bytes arrive (a header split in two, a glyph
// split across pieces, rows wrapped across pieces), and in pieces of at most 64 KiB of text
// whatever the glyphs' size, so a huge font never needs its text in memory at once.
TEST(GdFontCSource, ComesOutTheSameFromPiecesOfAnySizeAndInBoundedPieces) {
    std::vector<std::uint8_t> glyphs(3 * 130 * 2);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = (i * 7 % 5) == 0;
    const GdFont small = fontOf(3, 65, 130, 2, glyphs);
    const std::string whole = sourceOf(small);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{131}, std::size_t{100000}}) {
        SCOPED_TRACE(piece);
        std::size_t largest = 0;
        EXPECT_EQ(sourceInPieces(small, piece, largest), whole);
    }

    const GdFont big = fontOf(2, 32, 1024, 512, std::vector<std::uint8_t>(2 * 1024 * 512, 1));
    std::size_t largest = 0;
    const std::string text = sourceInPieces(big, 1 << 20, largest);
    EXPECT_GT(text.size(), std::size_t{2 * 2 * 1024 * 512}); // "1," for each byte
    EXPECT_LE(largest, std::size_t{64 * 1024 + 128});
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

// The header decides how many glyph bytes belong to the font: fewer or more is an error, and a
// header GD cannot load is refused before any text is handed on.
TEST(GdFontCSource, RefusesGlyphsThatDoNotMatchTheirHeader) {
    const struct {
        const char *name;
        GdFontHeader header;
        std::size_t glyphBytes;
        const char *problem;
    } cases[] = {
        {"fewer bytes", {2, 32, 2, 2}, 7, "the glyph data ended sooner than the header announces"},
        {"more bytes", {2, 32, 2, 2}, 9, "more glyph bytes came than the header announces"},
        {"no width", {2, 32, 0, 2}, 0, "the cell width is 0; it must be positive"},
        {"too large for GD", {224, 32, 7485, 5835}, 0, "more than GD can load"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file(kGdHeaderBytes, '\0');
        EncodeGdFontHeader(c.header, reinterpret_cast<std::uint8_t *>(file.data()));
        file.append(c.glyphBytes, '\1');
        std::size_t handedOn = 0;
        GdFontCSourceWriter writer([&](const void *, std::size_t size) { handedOn += size; }, "t.c",
                                   "Test", "test.h", {});
        try {
            writer.Write(file.data(), file.size());
            writer.Finish();
            ADD_FAILURE() << "no error";
        } catch (const GdFontError &e) {
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Cannot write \"t.c\": ", 0), 0u) << e.what();
        }
        if (c.glyphBytes == 0) { // refused at the header
            EXPECT_EQ(handedOn, 0u);
        }
    }
}
