// The drawing services over FreeType: glyphs as FreeType itself renders them, synthetic styles
// on a face that lacks them, the face really drawn, and characters text shaping would hide.
#include "gdfont/gd_font_file.h"
#include "graphics/canvas.h"
#include "graphics/face_coverage.h"
#include "graphics/font_face.h"
#include "graphics/glyph_set.h"
#include "graphics/graphics_error.h"
#include "graphics/hinting_choice.h"
#include "tests/fixture_font.h"
#include "tests/outline_parts.h"
#include "tests/packaged_fonts.h"
#include "tests/quality/corpus.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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

// Text is FreeType's own rendering of the glyph, hinted as the font asks, placed on the baseline:
// crisp text its monochrome rendering, smooth text with a threshold the pixels whose coverage
// reaches it. Its ink box is exactly the rendered bitmap's ink. All ways are drawn in one process,
// one after another, so a glyph kept from one way never stands in for another.
TEST(Rendering, GlyphEqualsFreeTypesOwnRenderingForEachHinting) {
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
    const struct {
        const char *name;
        THinting hinting;
        int threshold; // 0: crisp
        FT_Int32 load;
    } ways[] = {
        {"native", THinting::Native, 0, FT_LOAD_TARGET_MONO},
        {"auto", THinting::Auto, 0, FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT},
        {"light", THinting::Light, 0, FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT},
        {"none", THinting::None, 0, FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING},
        {"smooth from 1/255", THinting::Native, 1, FT_LOAD_TARGET_NORMAL},
        {"smooth from 96/255, autohinted", THinting::Auto, 96,
         FT_LOAD_TARGET_NORMAL | FT_LOAD_FORCE_AUTOHINT},
    };
    for (const auto &f : fonts)
        for (const auto &way : ways)
            for (int pixels : {9, 13, 17, 31})
                // Glyphs of one part each: parts drawn apart are kept apart (below).
                for (unsigned char ch : std::string("gW@\xC6")) {
                    TFont font = SystemFont(f.family, pixels, f.style);
                    font.Hinting = way.hinting;
                    font.Smooth = way.threshold > 0;
                    font.Threshold = way.threshold;
                    SCOPED_TRACE(std::string(f.family) + " " + std::to_string(pixels) + " px, " +
                                 way.name + ", byte " + std::to_string(ch));
                    const FontFace face = DrawnFace(font);
                    ASSERT_FALSE(face.Substitute) << f.family << " is not installed";
                    ASSERT_FALSE(face.SyntheticBold || face.SyntheticItalic);
                    FT_Face rawFace = nullptr;
                    ASSERT_EQ(0,
                              FT_New_Face(library.get(), face.File.c_str(), face.Index, &rawFace));
                    std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
                    FT_Set_Pixel_Sizes(rawFace, 0, static_cast<FT_UInt>(pixels));
                    ASSERT_EQ(0, FT_Load_Char(rawFace, ch, way.load));
                    ASSERT_EQ(0, FT_Render_Glyph(rawFace->glyph, way.threshold > 0
                                                                     ? FT_RENDER_MODE_NORMAL
                                                                     : FT_RENDER_MODE_MONO));
                    const FT_Bitmap &b = rawFace->glyph->bitmap;
                    const auto ftInk = [&](int bx, int by) {
                        if (bx < 0 || by < 0 || bx >= int(b.width) || by >= int(b.rows))
                            return false;
                        const unsigned char *row = b.buffer + by * b.pitch;
                        return way.threshold > 0 ? row[bx] >= way.threshold
                                                 : (row[bx >> 3] & (0x80 >> (bx & 7))) != 0;
                    };

                    TBitmap work(4 * pixels, 4 * pixels);
                    TCanvas &canvas = work.Canvas();
                    canvas.SetFont(font);
                    const int x0 = pixels, y0 = pixels;
                    const std::string one(1, static_cast<char>(ch));
                    std::vector<std::uint8_t> mask(work.Width() * work.Height());
                    canvas.CharInk(x0, y0, ch, mask.data(), work.Width(), work.Height());
                    const int left = x0 + rawFace->glyph->bitmap_left;
                    const int top = y0 + canvas.Ascent() - rawFace->glyph->bitmap_top;
                    TRect inkBox{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
                    for (int y = 0; y < work.Height(); ++y)
                        for (int x = 0; x < work.Width(); ++x) {
                            const bool ft = ftInk(x - left, y - top);
                            ASSERT_EQ(ft, mask[y * work.Width() + x] != 0)
                                << "pixel " << x << "," << y;
                            if (ft)
                                inkBox = {std::min(inkBox.Left, x - x0),
                                          std::min(inkBox.Top, y - y0),
                                          std::max(inkBox.Right, x - x0 + 1),
                                          std::max(inkBox.Bottom, y - y0 + 1)};
                        }
                    const TRect ink = canvas.TextInk(one);
                    EXPECT_EQ(inkBox.Left, ink.Left);
                    EXPECT_EQ(inkBox.Top, ink.Top);
                    EXPECT_EQ(inkBox.Right, ink.Right);
                    EXPECT_EQ(inkBox.Bottom, ink.Bottom);
                    EXPECT_EQ((rawFace->glyph->advance.x + 32) >> 6, canvas.TextWidth(one));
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

// From 12 pixels up, the parts an outline draws one above the other (an accent over its letter,
// a cedilla under it, the dot of an i or a j) keep at least a row or column of paper between
// them, whatever the hinting makes of them, in the accented letters of the Western and Central
// European pages, crisp and smooth.
TEST(Rendering, PartsTheOutlineDrawsApartStayApart) {
    FT_Library raw = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&raw));
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(raw);
    for (const char *family : {"DejaVu Sans", "FreeSans", "Liberation Serif", "FreeSerif"})
        for (const char *page : {"windows-1252", "ISO-8859-2"})
            for (const int threshold : {-1, 0, 80}) // -1: crisp
                for (int pixels = 12; pixels <= 16; ++pixels) {
                    TFont font = SystemFont(family, pixels, {});
                    font.CodePage = page;
                    font.Smooth = threshold >= 0;
                    font.Threshold = std::max(0, threshold);
                    const FontFace face = DrawnFace(font);
                    ASSERT_FALSE(face.Substitute) << family << " is not installed";
                    FT_Face rawFace = nullptr;
                    ASSERT_EQ(0,
                              FT_New_Face(library.get(), face.File.c_str(), face.Index, &rawFace));
                    std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
                    TCanvas canvas;
                    canvas.SetFont(font);
                    const int size = 3 * pixels;
                    for (int byte = 0xA1; byte <= 0xFF; ++byte) {
                        const char32_t c = DecodeTableOf(page)[byte];
                        const int parts = OutlinePartsApart(rawFace, c);
                        if (parts < 2 || FT_Get_Char_Index(rawFace, c) == 0)
                            continue;
                        SCOPED_TRACE(std::string(family) + " " + page + " " +
                                     std::to_string(pixels) + " px, threshold " +
                                     std::to_string(threshold) + ", byte " + std::to_string(byte));
                        std::vector<std::uint8_t> mask(size * size);
                        canvas.CharInk(pixels, pixels / 2, static_cast<unsigned char>(byte),
                                       mask.data(), size, size);
                        EXPECT_GE(InkParts(mask, size, size), parts);
                    }
                }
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

// The shape of an outline from its contours: parts are the contours that turn as the largest one
// does, holes those that turn the other way, in TrueType and CFF outlines alike.
TEST(Rendering, OutlineShapeCountsPartsAndHolesFromContours) {
    const struct {
        const char *file;
        char32_t character;
        GlyphShape shape;
    } cases[] = {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'o', {1, 1}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'B', {1, 2}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'%', {3, 2}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'\u00E4', {3, 1}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U'\u00AE', {2, 2}},
        {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", U'\u00E9', {2, 1}},
        {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", U'i', {2, 0}},
    };
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::unique_ptr<FT_LibraryRec_, FtDeleter> own(library);
    for (const auto &c : cases) {
        FT_Face face;
        ASSERT_EQ(FT_New_Face(library, c.file, 0, &face), 0) << c.file;
        std::unique_ptr<FT_FaceRec_, FtDeleter> ownFace(face);
        ASSERT_EQ(FT_Load_Char(face, c.character, FT_LOAD_NO_SCALE), 0);
        const GlyphShape shape = ShapeOfOutline(face->glyph->outline);
        EXPECT_EQ(shape.Parts, c.shape.Parts) << c.file << " U+" << std::hex << c.character;
        EXPECT_EQ(shape.Holes, c.shape.Holes) << c.file << " U+" << std::hex << c.character;
    }
}

// The best hinting is the autohinter where it keeps the shapes clearly better (FreeSans at 10
// pixels merges accents under its own hinting), the font's own where that does as well (DejaVu
// Sans at 10), and the font's own above the sizes measured and for a bitmap face; the glyphs are
// those of the hinting chosen, and Best is the default. Where the choice differs between releases
// of a face (FreeSans at 12: the autohinter for the release of 2012 in Debian 12, its own hinting
// for that of 2021 in Debian 13), the glyphs are still those of the hinting it names.
TEST(Rendering, BestHintingIsTheOneThatKeepsTheShapes) {
    const std::string tt = "/usr/share/fonts/truetype/";
    const struct {
        std::string file;
        int pixels;
        std::optional<THinting> chosen; // none: the face's release decides
    } cases[] = {
        {tt + "freefont/FreeSans.ttf", 10, THinting::Auto},
        {tt + "freefont/FreeSans.ttf", 12, std::nullopt},
        {tt + "dejavu/DejaVuSans.ttf", 10, THinting::Native},
        {LiberationFile("LiberationSans-Regular.ttf"), 9, THinting::Native},
        {tt + "freefont/FreeSans.ttf", 13, THinting::Native},
        {"/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", 13, THinting::Native},
    };
    EXPECT_EQ(TFont().Hinting, THinting::Best);
    for (const auto &c : cases) {
        if (!std::filesystem::exists(c.file))
            GTEST_SKIP() << c.file << " is missing (scripts/install-deps.sh --tests)";
        TFont font;
        font.FontFile = c.file;
        font.SetHeight(-c.pixels);
        const THinting drawn = HintingDrawn(font);
        if (c.chosen)
            EXPECT_EQ(drawn, *c.chosen) << c.file << " at " << c.pixels;
        else
            EXPECT_TRUE(drawn == THinting::Auto || drawn == THinting::Native)
                << c.file << " at " << c.pixels;
        TFont fixed = font;
        fixed.Hinting = drawn;
        TFont other = font;
        other.Hinting = drawn == THinting::Auto ? THinting::Native : THinting::Auto;
        std::string best, same, different;
        const auto sink = [](std::string &to) {
            return
                [&to](const void *p, std::size_t n) { to.append(static_cast<const char *>(p), n); };
        };
        WriteGdFont(sink(best), font);
        WriteGdFont(sink(same), fixed);
        EXPECT_EQ(best, same) << c.file << " at " << c.pixels;
        if (c.file.find(".pcf") == std::string::npos) {
            WriteGdFont(sink(different), other);
            EXPECT_NE(best, different) << c.file << " at " << c.pixels;
        }
    }
}

// A glyph narrowed into the even cell keeps the strokes, parts and counters of its outline where
// scaling it after hinting would merge or break them: these are drawn hinted at their narrow width
// instead, and still have the narrow advance (the rows they keep are EvenCell's).
TEST(Rendering, NarrowedGlyphsKeepTheirOutlinesShape) {
    const std::string tt = "/usr/share/fonts/truetype/";
    const struct {
        std::string file;
        int pixels;
        const char *characters; // windows-1252
    } cases[] = {
        {tt + "dejavu/DejaVuSans.ttf", 11, "\xC4\xC5\xC6\xD6\xE4\xE5\xE6"},
        {LiberationFile("LiberationSans-Regular.ttf"), 10, "6\xC4\xC6\xD6\xE4\xE5\xEB\xF6\xF8"},
        // Not \xC5: for Debian 13's FreeSans (2021) at 10 pixels no hinting keeps both the rows
        // and the ring's counter of the narrowed Å; it still loses that counter there.
        {tt + "freefont/FreeSans.ttf", 10, "$&\xC0\xC1\xC4\xD6"},
    };
    for (const auto &c : cases) {
        TFont font;
        font.FontFile = c.file;
        font.SetHeight(-c.pixels);
        font.Hinting = THinting::Native;
        TCanvas canvas;
        canvas.SetFont(font);
        const int width = EvenCellWidth(canvas);
        const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
        for (const char *p = c.characters; *p; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            const RenderedGlyph glyph = set->Render(byte, width);
            EXPECT_TRUE(glyph.Narrowed) << c.file << " " << int(byte);
            EXPECT_EQ(glyph.Advance, width) << c.file << " " << int(byte);
            const GlyphShape drawn = ShapeOfGlyph(glyph, 0), designed = set->DesignedShape(byte);
            EXPECT_EQ(drawn.Parts, designed.Parts)
                << c.file << " " << c.pixels << " px, " << int(byte);
            EXPECT_EQ(drawn.Holes, designed.Holes)
                << c.file << " " << c.pixels << " px, " << int(byte);
        }
    }
}

namespace {

// Returns the number of pixels of g with any coverage.
long inkPixels(const RenderedGlyph &g) {
    long n = 0;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            n += g.Bits ? RenderedGlyph::BitSet(g.Row(y), x) : g.Row(y)[x] != 0;
    return n;
}

} // namespace

// From 10 pixels up, accented letters of different glyphs are drawn with pixels of their own, also
// where the font's hinting draws two alike (È and É, Ő and Ö, Í and ĺ each a pixel or two apart in
// the outline): one of them is drawn with another hinting, or where no hinting parts them (FreeSans
// at 11 pixels, ì and í; at 10, Ő and Ö; Inter at 11, ő and ö) with its accent a pixel further
// off, in a cell that holds all of it. The glyph a set renders afresh is the one it keeps,
// whatever was asked for first.
TEST(Rendering, AccentedLettersAreNotDrawnAlike) {
    const std::string tt = "/usr/share/fonts/truetype/", otf = "/usr/share/fonts/opentype/";
    const std::optional<PackagedInter> inter = InstalledInter();
    ASSERT_TRUE(inter) << "fonts-inter-variable is not installed (scripts/install-deps.sh --tests)";
    const struct {
        std::string file;
        const char *page;
        int pixels;
    } cases[] = {
        {tt + "dejavu/DejaVuSans.ttf", "windows-1252", 11},
        {tt + "dejavu/DejaVuSans.ttf", "windows-1252", 12},
        {tt + "dejavu/DejaVuSansMono.ttf", "windows-1250", 10},
        {tt + "dejavu/DejaVuSansMono.ttf", "windows-1250", 12},
        {LiberationFile("LiberationSans-Regular.ttf"), "windows-1250", 13},
        {tt + "freefont/FreeSans.ttf", "windows-1252", 10},
        {tt + "freefont/FreeSans.ttf", "windows-1252", 11},
        {tt + "freefont/FreeSans.ttf", "windows-1250", 10},
        {inter->Roman, "windows-1250", 11},
        {otf + "urw-base35/NimbusSans-Regular.otf", "windows-1252", 10},
        {otf + "urw-base35/NimbusSans-Regular.otf", "windows-1252", 11},
        {otf + "urw-base35/C059-Roman.otf", "windows-1250", 10},
        {otf + "urw-base35/P052-Roman.otf", "windows-1250", 10},
    };
    for (const auto &c : cases) {
        TFont font;
        font.FontFile = c.file;
        font.CodePage = c.page;
        font.SetHeight(-c.pixels);
        std::string bytes;
        const CellSize cell = WriteGdFont(
            [&](const void *p, std::size_t n) { bytes.append(static_cast<const char *>(p), n); },
            font);
        const std::size_t n = static_cast<std::size_t>(cell.Width) * cell.Height;
        const auto glyph = [&](int byte) { return bytes.substr(16 + (byte - 32) * n, n); };
        const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
        const ByteDecodeTable &decode = DecodeTableOf(font.CodePage);
        for (int a = 0xC0; a < 256; ++a) {
            const RenderedGlyph &kept = set->Glyph(static_cast<unsigned char>(a));
            EXPECT_EQ(set->Render(static_cast<unsigned char>(a)).Coverage, kept.Coverage);
            // Nothing of it is cut: the file holds every pixel of the glyph.
            const std::string stored = glyph(a);
            EXPECT_EQ(std::count(stored.begin(), stored.end(), '\1'), inkPixels(kept))
                << c.file << " " << c.pixels << " px, byte " << a;
            for (int b = a + 1; b < 256; ++b)
                if (set->GlyphIndex(a) != set->GlyphIndex(b) && set->GlyphIndex(a) != 0) {
                    EXPECT_NE(glyph(a), glyph(b))
                        << c.file << " " << c.page << " " << c.pixels << " px: U+" << std::hex
                        << unsigned(decode[a]) << " and U+" << unsigned(decode[b]);
                }
        }
    }
}

// A glyph asked for narrowed to a width is the same whatever widths were asked for before: a
// letter drawn apart at that width (Inter at 10 pixels draws Ĩ and Ī alike once centred in its
// even cell, so one of them has its accent moved) stays drawn apart after another width.
TEST(Rendering, NarrowedGlyphsDoNotDependOnTheWidthsAskedBefore) {
    const std::optional<PackagedInter> inter = InstalledInter();
    ASSERT_TRUE(inter) << "fonts-inter-variable is not installed (scripts/install-deps.sh --tests)";
    TFont font;
    font.FontFile = inter->Roman;
    font.CodePage = "ISO-8859-4";
    font.SetHeight(-10);
    TCanvas canvas;
    canvas.SetFont(font);
    const int width = EvenCellWidth(canvas);
    const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
    std::vector<RenderedGlyph> first;
    for (int byte = 0xA0; byte < 256; ++byte)
        first.push_back(set->Glyph(static_cast<unsigned char>(byte), width));
    for (int byte = 0xA0; byte < 256; ++byte)
        set->Glyph(static_cast<unsigned char>(byte), width - 1);
    for (int byte = 0xA0; byte < 256; ++byte) {
        const RenderedGlyph &again = set->Glyph(static_cast<unsigned char>(byte), width);
        const RenderedGlyph &was = first[byte - 0xA0];
        EXPECT_TRUE(again.Coverage == was.Coverage && again.X == was.X && again.Y == was.Y)
            << "byte " << byte;
    }
}
