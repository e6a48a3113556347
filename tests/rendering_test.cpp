// The drawing services over FreeType: glyphs as FreeType itself renders them, synthetic styles
// on a face that lacks them, the face really drawn, and characters text shaping would hide.
#include "gdfont/gd_font_file.h"
#include "graphics/canvas.h"
#include "graphics/face_coverage.h"
#include "graphics/font_face.h"
#include "graphics/glyph_set.h"
#include "graphics/graphics_error.h"
#include "tests/fixture_font.h"
#include "tests/packaged_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

// Returns the columns [first, last] that hold ink in row y of bitmap, or {-1, -1}.
std::pair<int, int> inkColumns(TBitmap &bitmap, int y) {
    int first = -1, last = -1;
    for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.Canvas().Pixel(x, y) != clWhite) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

struct FtDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

} // namespace

// Crisp text is FreeType's own monochrome rendering with the font's hinting, placed on the
// baseline, and its ink box is exactly the rendered bitmap's ink.
TEST(Rendering, GlyphEqualsFreeTypesOwnMonoRendering) {
    FT_Library raw = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&raw));
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(raw);
    const struct {
        const char *family;
        TFontStyles style;
    } fonts[] = {{"DejaVu Sans", {}},
                 {"DejaVu Sans Mono", {fsBold}},
                 {"Liberation Serif", {}},
                 {"Liberation Sans", {fsItalic}},
                 {"FreeSerif", {fsBold, fsItalic}}};
    for (const auto &f : fonts)
        for (int pixels : {9, 13, 17, 31})
            for (unsigned char ch : std::string("gW@\xEF")) {
                const TFont font = SystemFont(f.family, pixels, f.style);
                SCOPED_TRACE(std::string(f.family) + " " + std::to_string(pixels) + " px, byte " +
                             std::to_string(ch));
                const FontFace face = DrawnFace(font);
                ASSERT_FALSE(face.Substitute) << f.family << " is not installed";
                ASSERT_FALSE(face.SyntheticBold || face.SyntheticItalic);
                FT_Face rawFace = nullptr;
                ASSERT_EQ(0, FT_New_Face(library.get(), face.File.c_str(), face.Index, &rawFace));
                std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
                FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(pixels));
                ASSERT_EQ(0, FT_Load_Char(rawFace, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
                const FT_Bitmap &b = rawFace->glyph->bitmap;

                TBitmap work(4 * pixels, 4 * pixels);
                TCanvas &canvas = work.Canvas();
                canvas.SetFont(font);
                const int x0 = pixels, y0 = pixels;
                canvas.TextOut(x0, y0, std::string(1, static_cast<char>(ch)));
                const int left = x0 + rawFace->glyph->bitmap_left;
                const int top = y0 + canvas.Ascent() - rawFace->glyph->bitmap_top;
                TRect ftInk{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
                for (int y = 0; y < work.Height(); ++y)
                    for (int x = 0; x < work.Width(); ++x) {
                        const int bx = x - left, by = y - top;
                        const bool ft = bx >= 0 && by >= 0 && bx < int(b.width) &&
                                        by < int(b.rows) &&
                                        (b.buffer[by * b.pitch + (bx >> 3)] & (0x80 >> (bx & 7)));
                        ASSERT_EQ(ft, canvas.Pixel(x, y) == clBlack) << "pixel " << x << "," << y;
                        if (ft)
                            ftInk = {std::min(ftInk.Left, x - x0), std::min(ftInk.Top, y - y0),
                                     std::max(ftInk.Right, x - x0 + 1),
                                     std::max(ftInk.Bottom, y - y0 + 1)};
                    }
                const TRect ink = canvas.TextInk(std::string(1, static_cast<char>(ch)));
                EXPECT_EQ(ftInk.Left, ink.Left);
                EXPECT_EQ(ftInk.Top, ink.Top);
                EXPECT_EQ(ftInk.Right, ink.Right);
                EXPECT_EQ(ftInk.Bottom, ink.Bottom);
                EXPECT_EQ((rawFace->glyph->advance.x + 32) >> 6,
                          canvas.TextWidth(std::string(1, char(ch))));
            }
}

// A face without bold or italic of its own is emboldened and slanted at every size, crisp and
// smooth. The fixture 'G' is upright 4 x 8 em/10 pixels, one em/10 right of the pen.
TEST(Rendering, SyntheticBoldAndItalicOnARegularOnlyFaceAtEverySize) {
    for (int pixels : {10, 60, 80, 130})
        for (bool smooth : {false, true}) {
            SCOPED_TRACE(std::to_string(pixels) + " px " + (smooth ? "smooth" : "crisp"));
            const int unit = pixels / 10;
            const auto draw = [&](TFontStyles style, TBitmap &work) {
                TFont font = FixtureInkFont(pixels);
                font.Style = style;
                font.Smooth = smooth;
                work.Canvas().SetFont(font);
                work.Canvas().TextOut(0, 0, "G");
                return work.Canvas().TextWidth("G");
            };
            TBitmap regular(2 * pixels, pixels), bold(2 * pixels, pixels),
                italic(2 * pixels, pixels);
            EXPECT_EQ(6 * unit, draw({}, regular));
            const int middle = 4 * unit; // a row inside the rectangle
            EXPECT_EQ(std::make_pair(unit, 5 * unit - 1), inkColumns(regular, middle));

            // Bold: 1/32 em (at least a pixel) more ink to the right, and as much more advance.
            const int extra = std::max(1, (pixels + 16) / 32);
            EXPECT_EQ(6 * unit + extra, draw({fsBold}, bold));
            EXPECT_EQ(std::make_pair(unit, 5 * unit - 1 + extra), inkColumns(bold, middle));

            // Italic: the top leans right of the bottom, the advance stays.
            EXPECT_EQ(6 * unit, draw({fsItalic}, italic));
            EXPECT_GT(inkColumns(italic, 0).first, inkColumns(italic, 8 * unit - 1).first);
            EXPECT_GT(inkColumns(italic, 0).second, 5 * unit - 1);
        }
}

TEST(Rendering, DrawnFaceTellsTheFaceAndWhatIsSynthesised) {
    const std::string fixtures = GLYPHORN_FIXTURE_DIR;
    TFont fromFile = FixtureFont(10);
    fromFile.FontFile = fixtures + "/GlyphornFixture-Bold.ttf";
    fromFile.Style = {fsBold, fsItalic};
    const struct {
        const char *name;
        TFont font;
        const char *family, *style, *file;
        bool substitute, bold, italic;
    } cases[] = {
        {"regular", FixtureFont(10), "Glyphorn Fixture", "Regular", "GlyphornFixture.ttf", false,
         false, false},
        {"bold picks the family's bold file",
         [] {
             TFont f = FixtureFont(10);
             f.Style = {fsBold};
             return f;
         }(),
         "Glyphorn Fixture", "Bold", "GlyphornFixture-Bold.ttf", false, false, false},
        {"a regular-only family is emboldened and slanted",
         [] {
             TFont f = FixtureInkFont(10);
             f.Style = {fsBold, fsItalic};
             return f;
         }(),
         "Glyphorn Fixture Ink", "Regular", "GlyphornFixtureInk.ttf", false, true, true},
        {"a bold file is not emboldened again, only slanted", fromFile, "Glyphorn Fixture", "Bold",
         "GlyphornFixture-Bold.ttf", false, false, true},
        {"an unknown family is a named substitute",
         [] {
             TFont f = FixtureFont(10);
             f.SetName("No Such Family Anywhere");
             return f;
         }(),
         nullptr, nullptr, nullptr, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FontFace face = DrawnFace(c.font);
        EXPECT_EQ(c.substitute, face.Substitute);
        EXPECT_EQ(c.bold, face.SyntheticBold);
        EXPECT_EQ(c.italic, face.SyntheticItalic);
        if (!c.family) {
            EXPECT_FALSE(face.Family.empty());
            continue;
        }
        EXPECT_EQ(c.family, face.Family);
        EXPECT_EQ(c.style, face.Style);
        EXPECT_EQ(fixtures + "/" + c.file, face.File);
    }
}

// Text shaping drops default-ignorable characters such as the soft hyphen; every byte is drawn
// here as the font's own glyph for its character.
TEST(Rendering, SoftHyphenIsDrawnAsTheFontsGlyph) {
    for (const char *family : {"Glyphorn Fixture", "DejaVu Sans", "Liberation Serif"}) {
        SCOPED_TRACE(family);
        TFont font = FixtureFont(20);
        font.SetName(family);
        TCanvas canvas;
        canvas.SetFont(font);
        const TRect ink = canvas.TextInk("\xAD");
        EXPECT_GT(ink.Width(), 0);
        EXPECT_GT(ink.Height(), 0);
        EXPECT_GT(canvas.TextWidth("\xAD"), 0);
    }
}

// One rule for bytes without a character of their own: a byte the code page leaves undefined
// stands for U+FFFD, drawn as the face's glyph for it when the face has one; a control code
// (0x7F, a C1 control) is drawn as the face's glyph for it, which faces rarely have; whatever the
// face lacks is its missing glyph, glyph 0.
TEST(Rendering, BytesWithoutACharacterAreTheReplacementCharacterElseGlyphZero) {
    FT_Library raw = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&raw));
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(raw);
    const struct {
        const char *family;
        const char *codePage;
        unsigned char byte;
        char32_t drawn;    // the character whose glyph is drawn
        bool faceHasDrawn; // whether the face has that glyph, else glyph 0 is drawn
    } cases[] = {
        {"DejaVu Sans", "windows-1252", 0x81, 0xFFFD, true},
        {"DejaVu Sans", "windows-1253", 0xAA, 0xFFFD, true},
        {"DejaVu Sans", "windows-1252", 0x7F, 0x7F, false},
        {"DejaVu Sans", "ISO-8859-1", 0x85, 0x85, false},
        {"Glyphorn Fixture", "windows-1252", 0x81, 0xFFFD, false},
        {"Glyphorn Fixture", "windows-1252", 0x7F, 0x7F, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.codePage + " byte " + std::to_string(c.byte));
        TFont font = FixtureFont(17);
        font.SetName(c.family);
        font.CodePage = c.codePage;
        ASSERT_EQ(static_cast<std::uint32_t>(DecodeTableOf(c.codePage)[c.byte]),
                  static_cast<std::uint32_t>(c.drawn));
        const FontFace face = DrawnFace(font);
        ASSERT_FALSE(face.Substitute);
        FT_Face rawFace = nullptr;
        ASSERT_EQ(0, FT_New_Face(library.get(), face.File.c_str(), face.Index, &rawFace));
        std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
        const FT_UInt index = FT_Get_Char_Index(rawFace, c.drawn);
        ASSERT_EQ(index != 0, c.faceHasDrawn);
        FT_Set_Pixel_Sizes(rawFace, 0, 17);
        ASSERT_EQ(0, FT_Load_Glyph(rawFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO));
        const FT_Bitmap &b = rawFace->glyph->bitmap;

        const RenderedGlyph g = GlyphSet::Of(font)->Render(c.byte);
        EXPECT_EQ(g.X, rawFace->glyph->bitmap_left);
        ASSERT_EQ(g.Width, static_cast<int>(b.width));
        ASSERT_EQ(g.Height, static_cast<int>(b.rows));
        for (int y = 0; y < g.Height; ++y)
            for (int x = 0; x < g.Width; ++x)
                ASSERT_EQ(RenderedGlyph::BitSet(g.Row(y), x),
                          (b.buffer[y * b.pitch + (x >> 3)] & (0x80 >> (x & 7))) != 0)
                    << "pixel " << x << "," << y;
    }
}

// The count the command line refuses a near-empty face by: the printable characters of the code
// page (no controls, no undefined bytes) and how many of them the face has.
TEST(Rendering, CoverageCountsThePagesPrintableCharactersTheFaceHas) {
    const std::string misc = "/usr/share/fonts/X11/misc/";
    const struct {
        const char *family;   // an installed family, or nullptr for the file
        const char *fontFile; // a font file, or nullptr
        const char *codePage;
        int printable, present;
    } cases[] = {
        // windows-1252: 224 bytes less 0x7F and the five it leaves undefined.
        {"DejaVu Sans", nullptr, "windows-1252", 218, 218},
        // The fixture: ASCII, the soft hyphen and U+00C0..U+00FF.
        {"Glyphorn Fixture", nullptr, "windows-1252", 218, 160},
        // windows-1251 leaves only 0x98 undefined; the fixture has ASCII and the soft hyphen.
        {"Glyphorn Fixture", nullptr, "windows-1251", 222, 96},
        // A bitmap font in KOI8-R read in KOI8-R, and the cursor font, which has no letters.
        {nullptr, "9x15-KOI8-R.pcf.gz", "KOI8-R", 223, 223},
        {nullptr, "cursor.pcf.gz", "windows-1252", 218, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family ? c.family : c.fontFile) + " " + c.codePage);
        TFont font = FixtureFont(13);
        if (c.family)
            font.SetName(c.family);
        if (c.fontFile) {
            font.FontFile = misc + c.fontFile;
            if (!std::ifstream(font.FontFile))
                GTEST_SKIP() << font.FontFile << " is missing (xfonts-base)";
        }
        font.CodePage = c.codePage;
        const FaceCoverage coverage = CoverageOf(font);
        EXPECT_EQ(coverage.Printable, c.printable);
        EXPECT_EQ(coverage.Present, c.present);
    }
}

// A bitmap font in a legacy code page of its own (here a BDF in ISO-8859-5, whose Cyrillic A is
// 0xB0) is read through that page: windows-1251's Cyrillic A, 0xC0, draws the font's 0xB0 bitmap,
// bit for bit, and ASCII stays ASCII.
TEST(Rendering, BitmapFontInItsOwnCodePageIsReadThroughIt) {
    char folder[] = "/tmp/rendering_test.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/cyrillic.bdf";
    const auto glyph = [](const char *name, int code, const char *rows) {
        return std::string("STARTCHAR ") + name + "\nENCODING " + std::to_string(code) +
               "\nSWIDTH 1000 0\nDWIDTH 8 0\nBBX 8 4 0 0\nBITMAP\n" + rows + "ENDCHAR\n";
    };
    {
        std::ofstream bdf(file);
        bdf << "STARTFONT 2.1\nFONT -glyphorn-test-medium-r-normal--4-40-75-75-c-80-iso8859-5\n"
               "SIZE 4 75 75\nFONTBOUNDINGBOX 8 4 0 0\nSTARTPROPERTIES 4\n"
               "CHARSET_REGISTRY \"ISO8859\"\nCHARSET_ENCODING \"5\"\nFONT_ASCENT 4\n"
               "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 2\n"
            << glyph("A", 0x41, "18\n24\n7E\n81\n") << glyph("afii10017", 0xB0, "F0\n0F\nF0\n0F\n")
            << "ENDFONT\n";
    }
    TFont font = FixtureFont(4);
    font.FontFile = file;
    font.CodePage = "windows-1251";
    const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
    const struct {
        unsigned char byte;
        std::vector<std::uint8_t> rows;
    } cases[] = {{0xC0, {0xF0, 0x0F, 0xF0, 0x0F}}, {0x41, {0x18, 0x24, 0x7E, 0x81}}};
    for (const auto &c : cases) {
        SCOPED_TRACE("byte " + std::to_string(c.byte));
        EXPECT_TRUE(set->HasGlyph(c.byte));
        const RenderedGlyph g = set->Render(c.byte);
        ASSERT_EQ(g.Width, 8);
        ASSERT_EQ(g.Height, 4);
        ASSERT_TRUE(g.Bits);
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(g.Row(y)[0], c.rows[y]) << "row " << y;
    }
    // The euro sign of windows-1251 is no character of ISO-8859-5: the font lacks it.
    EXPECT_FALSE(set->HasGlyph(0x88));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// A variable font's named instances are faces of their own, with their own weight and slant:
// bold and italic pick them, and nothing is synthesised on top.
TEST(Rendering, VariableFontInstancesAreFacesOfTheirOwn) {
    const std::optional<PackagedInter> inter = InstalledInter();
    if (!inter)
        GTEST_SKIP() << "the variable Inter is missing (fonts-inter-variable)";
    const std::vector<FontFace> faces = FacesInFile(inter->Roman);
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ(faces[0].Index, 0); // the default instance first, then the named ones
    const FontFace bold = ChooseFace(faces, inter->Family, "", true, false);
    EXPECT_EQ(bold.Style, "Bold");
    EXPECT_EQ(bold.Weight, 700);
    EXPECT_TRUE(bold.Bold);
    EXPECT_NE(bold.Index >> 16, 0) << "a named instance";
    EXPECT_EQ(ChooseFace(faces, "", inter->ExtraLight, false, false).Weight, 200);

    const struct {
        TFontStyles style;
        std::string styleName;
        std::string drawnStyle;
    } cases[] = {
        {{fsBold}, "", "Bold"},
        {{fsItalic}, "", "Italic"},
        {{fsBold, fsItalic}, "", "Bold Italic"},
        {{}, inter->SemiBold, inter->SemiBold},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drawnStyle);
        TFont font = FixtureFont(24);
        font.SetName(inter->Family);
        font.Style = c.style;
        font.StyleName = c.styleName;
        const FontFace face = DrawnFace(font);
        EXPECT_EQ(face.Family, inter->Family);
        EXPECT_EQ(face.Style, c.drawnStyle);
        EXPECT_FALSE(face.SyntheticBold);
        EXPECT_FALSE(face.SyntheticItalic);
    }
    TFont unknown = FixtureFont(24);
    unknown.SetName(inter->Family);
    unknown.StyleName = "Heavy";
    EXPECT_THROW(DrawnFace(unknown), GraphicsError);
}

// A conversion opens its face several times (to find it, to count its characters, to draw it):
// the file is read once while it stays as it was. A file changed just now is read afresh each
// time, since a change within the file system's clock step may leave its time as it was, and
// the contents always are those of the file when it was read.
TEST(Rendering, AFontFileIsReadOnceWhileItStaysTheSame) {
    const std::string fixture = GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf";
    const std::shared_ptr<const std::string> first = ReadFontFile(fixture);
    EXPECT_EQ(ReadFontFile(fixture).get(), first.get());

    char pattern[] = "/tmp/rendering_test.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string fresh = std::string(pattern) + "/fresh.ttf";
    std::ofstream(fresh, std::ios::binary) << "old bytes";
    const std::shared_ptr<const std::string> old = ReadFontFile(fresh);
    EXPECT_NE(ReadFontFile(fresh).get(), old.get());
    std::ofstream(fresh, std::ios::binary) << "new bytes";
    EXPECT_EQ(*ReadFontFile(fresh), "new bytes");
    EXPECT_EQ(*old, "old bytes");
    EXPECT_EQ(*ReadFontFile(fixture), *first);
    std::filesystem::remove_all(pattern);
}
