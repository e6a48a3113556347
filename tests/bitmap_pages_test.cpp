// Debian's bitmap fonts (xfonts-base, xfonts-75dpi, xfonts-100dpi, xfonts-terminus), every 8-bit
// one: read in the page its charset registry names, each byte draws the font's own glyph for it,
// pixel for pixel, and a missing-glyph box only where the font has none.
#include "graphics/charset.h"
#include "graphics/face_coverage.h"
#include "graphics/glyph_set.h"
#include "tests/fixture_font.h"
#include "tests/freetype_bitmap.h"
#include "tests/skip.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FtDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// Returns the page, as the program names it, of each registry spelling the packages use; an
// empty page for a font of codes of its own (symbols, cursors, kana), read in the symbol set;
// nothing for a spelling this table does not know.
std::optional<std::string> pageOf(const std::string &registry, const std::string &encoding) {
    if (registry == "ISO8859")
        return "ISO-8859-" + encoding;
    if (registry == "KOI8")
        return "KOI8-" + encoding;
    if (registry == "ISO646.1991" && encoding == "IRV")
        return std::string("ISO-8859-1"); // ASCII, which FreeType maps as Unicode
    if (registry == "Microsoft" && encoding == "CP1251")
        return std::string("windows-1251");
    if (registry == "Paratype" && encoding == "PT154")
        return std::string("PT154");
    for (const char *own :
         {"FontSpecific", "Adobe", "Misc", "SunOLglyph", "SunOLcursor", "DEC", "JISX0201.1976", ""})
        if (registry == own)
            return std::string();
    return std::nullopt;
}

// Returns true when every code of face's first character map is below 256.
bool eightBit(FT_Face face) {
    if (face->num_charmaps == 0 || FT_Set_Charmap(face, face->charmaps[0]) != 0)
        return false;
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0;
         code = FT_Get_Next_Char(face, code, &index))
        if (code > 255)
            return false;
    return true;
}

} // namespace

TEST(BitmapPages, EveryEightBitFontOfTheXPackagesIsWholeInItsOwnPage) {
    FT_Library rawLibrary = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&rawLibrary), 0);
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(rawLibrary);
    std::vector<std::filesystem::path> files;
    for (const char *folder : {"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi",
                               "/usr/share/fonts/X11/100dpi"}) {
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().string().find(".pcf") != std::string::npos)
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // Fonts that lack a character of their page (ISO-8859-7's euro, ISO-8859-8's marks of
    // writing direction): drawn as the font's missing glyph there, as they should be.
    int fonts = 0, ownPages = 0, lacking = 0;
    bool terminus = false;
    for (const std::filesystem::path &file : files) {
        SCOPED_TRACE(file.string());
        FT_Face raw = nullptr;
        ASSERT_EQ(FT_New_Face(library.get(), file.c_str(), 0, &raw), 0);
        std::unique_ptr<FT_FaceRec_, FtDeleter> face(raw);
        if (!eightBit(raw))
            continue;
        const char *registry = nullptr, *encoding = nullptr;
        FT_Get_BDF_Charset_ID(raw, &encoding, &registry);
        const std::optional<std::string> page =
            pageOf(registry ? registry : "", encoding ? encoding : "");
        ASSERT_TRUE(page) << "registry " << (registry ? registry : "") << "-"
                          << (encoding ? encoding : "");
        TFont font = FixtureFont(12);
        font.FontFile = file.string();
        font.Charset = page->empty() ? SYMBOL_CHARSET : DEFAULT_CHARSET;
        font.CodePage = *page;
        const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
        FT_Select_Size(raw, 0);
        int boxes = 0;
        const ByteDecodeTable &decode = DecodeTableOf(*page);
        for (int byte = 32; byte < 256; ++byte) {
            const FT_UInt own = FT_Get_Char_Index(raw, static_cast<FT_ULong>(byte));
            ASSERT_EQ(set->HasGlyph(static_cast<unsigned char>(byte)), own != 0) << "byte " << byte;
            const char32_t c = decode[byte];
            if (own == 0 && c != 0xFFFD && c >= 0x20 && (c < 0x7F || c > 0x9F))
                ++boxes;
            if (own == 0)
                continue;
            // The glyph is the font's own for that code, pixel for pixel.
            ASSERT_EQ(FT_Load_Glyph(raw, own, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO), 0);
            EXPECT_EQ(
                bitmapDifference(set->Render(static_cast<unsigned char>(byte)), raw->glyph->bitmap),
                "")
                << "byte " << byte;
        }
        lacking += boxes > 0 ? 1 : 0;
        if (!page->empty()) {
            // In its own page the font has every character it has a code for: the command line
            // and the window never refuse it.
            const FaceCoverage coverage = CoverageOf(font);
            EXPECT_FALSE(TooFewGlyphs(coverage)) << CoverageText(font, coverage);
            ++ownPages;
        }
        terminus = terminus || file.filename().string().rfind("ter-", 0) == 0;
        ++fonts;
    }
    if (fonts == 0 || !terminus)
        GLYPHORN_SKIP(
            "xfonts-base, xfonts-75dpi, xfonts-100dpi and xfonts-terminus give the fonts");
    std::printf("%d 8-bit bitmap fonts, %d in a page of their own, %d lacking a character of "
                "their page\n",
                fonts, ownPages, lacking);
}
