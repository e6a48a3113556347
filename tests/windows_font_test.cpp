// Windows bitmap fonts (.fnt, .fon) drawn through the code page their header's charset names,
// each glyph the font's own bitmap; a .fon's sizes picked by the size asked for; and every font
// Wine ships read whole in its own page.
#include "graphics/charset.h"
#include "graphics/font_face.h"
#include "graphics/glyph_set.h"
#include "tests/fixture_font.h"
#include "tests/freetype_bitmap.h"
#include "tests/skip.h"
#include "tests/test_files.h"
#include "tests/windows_font_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A glyph whose rows say its code: a full top row of its width, then the code's bits.
FntGlyph codeGlyph(int code) {
    const int width = 3 + code % 6;
    const auto mask = static_cast<std::uint8_t>(0xFF00u >> width);
    FntGlyph g{width, {mask}};
    for (int bit = 0; bit < 7; ++bit)
        g.Rows.push_back(static_cast<std::uint8_t>(((code >> bit) & 1 ? 0xFF : 0x80) & mask));
    return g;
}

// A font of the codes 32 to 255 with charset, each glyph its codeGlyph.
FntFont fontOfEveryCode(std::uint8_t charset, int points = 10) {
    FntFont font;
    font.Charset = charset;
    font.Points = points;
    for (int code = 32; code < 256; ++code)
        font.Glyphs[static_cast<unsigned char>(code)] = codeGlyph(code);
    return font;
}

// Returns the rows of a rendered one-bit glyph, one byte each (glyphs of up to 8 pixels).
std::vector<std::uint8_t> rowsOf(const RenderedGlyph &g) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < g.Height; ++y)
        rows.push_back(g.Width > 0 ? g.Row(y)[0] : 0);
    return rows;
}

class WindowsFont : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::string write(const QString &name, const QByteArray &bytes) {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return QDir::toNativeSeparators(path).toStdString();
    }

    QTemporaryDir dir_;
};

} // namespace

// A byte of any page is drawn as the font's bitmap of the code its own page gives that character;
// a character its page lacks is its default character. A symbol font's bytes are its codes in
// every page.
TEST_F(WindowsFont, EachByteIsTheFontsOwnGlyphForItsCharacter) {
    const struct {
        std::uint8_t charset;
        const char *codePage;
        unsigned char byte;
        int fontCode; // -1: the font lacks the character
    } cases[] = {
        {RUSSIAN_CHARSET, "windows-1251", 0xC0, 0xC0}, // А in its own page
        {RUSSIAN_CHARSET, "ISO-8859-5", 0xB0, 0xC0},   // А
        {RUSSIAN_CHARSET, "ISO-8859-5", 0xEF, 0xFF},   // я
        {RUSSIAN_CHARSET, "KOI8-R", 0xE1, 0xC0},       // А
        {RUSSIAN_CHARSET, "windows-1252", 0x41, 0x41}, // ASCII stays ASCII
        {RUSSIAN_CHARSET, "windows-1252", 0xC0, -1},   // À: no character of windows-1251
        {ANSI_CHARSET, "windows-1250", 0xC1, 0xC1},    // Á, at the same byte
        {ANSI_CHARSET, "windows-1250", 0x8A, 0x8A},    // Š
        {ANSI_CHARSET, "windows-1251", 0xC0, -1},      // А
        {OEM_CHARSET, "windows-1252", 0xC4, 0x8E},     // Ä, 0x8E of the PC's page
        {SYMBOL_CHARSET, "windows-1252", 0xC0, 0xC0},  // a symbol font: the byte is the code
        {SYMBOL_CHARSET, "KOI8-R", 0xC0, 0xC0},
        {EASTEUROPE_CHARSET, "ISO-8859-2", 0xA9, 0x8A}, // Š
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.charset) + " in " + c.codePage + ", byte " +
                     std::to_string(c.byte));
        FntFont own = fontOfEveryCode(c.charset);
        own.Face = "Glyphorn FNT " + std::to_string(c.charset);
        TFont font = FixtureFont(13);
        font.FontFile = write(QStringLiteral("charset%1.fnt").arg(c.charset), fntFile(own));
        font.CodePage = c.codePage;
        const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
        EXPECT_EQ(set->HasGlyph(c.byte), c.fontCode >= 0);
        const RenderedGlyph g = set->Render(c.byte);
        const FntGlyph expected = codeGlyph(c.fontCode >= 0 ? c.fontCode : own.DefaultChar);
        EXPECT_EQ(g.Advance, expected.Width);
        EXPECT_EQ(g.Width, expected.Width);
        EXPECT_EQ(rowsOf(g), expected.Rows);
    }
}

// A .fon holds one font resource a size: the size asked for picks the nearest, whichever face
// of the file is named, the smaller one where two are as near.
TEST_F(WindowsFont, AFonsSizesArePickedByTheSizeAskedFor) {
    FntFont small = fontOfEveryCode(ANSI_CHARSET, 6), large = fontOfEveryCode(ANSI_CHARSET, 12);
    small.Height = 8;
    large.Height = 16; // the same glyphs, twice as tall: the strike drawn shows in the height
    const std::string file =
        write(QStringLiteral("two sizes.fon"), fonFile({fntFile(small), fntFile(large)}));
    const std::vector<FontFace> faces = FacesInFile(file);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0].Strike, 8);
    EXPECT_EQ(faces[1].Strike, 16);
    const struct {
        int pixels, faceIndex, drawnIndex;
    } cases[] = {{8, 0, 0}, {5, 1, 0}, {11, 0, 0}, {12, 1, 0}, {13, 0, 1}, {16, 0, 1}, {40, 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " px from face " + std::to_string(c.faceIndex));
        TFont font = FixtureFont(c.pixels);
        font.FontFile = file;
        font.FaceIndex = c.faceIndex;
        EXPECT_EQ(DrawnFace(font).Index, c.drawnIndex);
        EXPECT_EQ(GlyphSet::Of(font)->Height(), c.drawnIndex == 0 ? 8 : 16);
    }
}

namespace {

struct FtDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

} // namespace

// Every face of every font Wine ships, read in the page its header names, has every printable
// character that page has in the font's range of codes, each drawn as FreeType draws the font's
// own code, pixel for pixel.
TEST(WineFonts, EveryFaceReadsWholeInItsOwnPage) {
    const std::filesystem::path folder = "/usr/share/wine/fonts";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".fon")
            files.push_back(entry.path());
    if (files.empty())
        GLYPHORN_SKIP("Wine's bitmap fonts are missing (fonts-wine)");
    std::sort(files.begin(), files.end());
    FT_Library rawLibrary = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&rawLibrary), 0);
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(rawLibrary);
    int faces = 0;
    for (const std::filesystem::path &file : files) {
        for (const FontFace &face : FacesInFile(file.string())) {
            SCOPED_TRACE(file.filename().string() + " face " + std::to_string(face.Index));
            FT_Face raw = nullptr;
            ASSERT_EQ(FT_New_Face(library.get(), file.c_str(), face.Index, &raw), 0);
            std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(raw);
            FT_WinFNT_HeaderRec header;
            ASSERT_EQ(FT_Get_WinFNT_Header(raw, &header), 0);
            ASSERT_EQ(FT_Set_Charmap(raw, raw->charmaps[0]), 0);
            ASSERT_EQ(FT_Select_Size(raw, 0), 0);
            TFont font = FixtureFont(face.Strike);
            font.FontFile = file.string();
            font.FaceIndex = face.Index;
            font.Charset = header.charset;
            const std::string named = font.EffectiveCodePage();
            const std::string page = named.empty() ? "ISO-8859-1" : named;
            const ByteDecodeTable &decode = DecodeTableOf(page);
            const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
            for (int byte = header.first_char; byte <= header.last_char; ++byte) {
                const char32_t c = decode[byte];
                if (c == 0xFFFD || c < 0x20 || (c >= 0x7F && c <= 0x9F))
                    continue;
                ASSERT_TRUE(set->HasGlyph(static_cast<unsigned char>(byte))) << "byte " << byte;
                // FreeType loads no glyph of width 0, which these fonts give only the marks of
                // writing direction (U+200E and U+200F of the Hebrew and Arabic pages).
                if (FT_Load_Char(raw, byte, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
                    EXPECT_TRUE(c >= 0x200B && c <= 0x200F) << "byte " << byte;
                    continue;
                }
                EXPECT_EQ(bitmapDifference(set->Render(static_cast<unsigned char>(byte)),
                                           raw->glyph->bitmap),
                          "")
                    << "byte " << byte;
            }
            ++faces;
        }
    }
    EXPECT_GT(faces, 0);
}
