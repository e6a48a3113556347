// The code pages from the tables built in, on every platform alike: which names are known, which
// pages are 8-bit, their usual names, and the characters a few bytes stand for.
#include "graphics/charset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Charset, NamesAreKnownEightBitAndUsualAsExpected) {
    const struct {
        const char *name;
        bool known;
        bool singleByte;
        const char *usual; // nullptr for a name the tables do not know
    } cases[] = {
        {"windows-1251", true, true, "windows-1251"},
        {"cp1251", true, true, "windows-1251"},
        {"WINDOWS-1251", true, true, "windows-1251"},
        {"latin1", true, true, "ISO-8859-1"},
        {"iso8859-2", true, true, "ISO-8859-2"},
        {"koi8-r", true, true, "KOI8-R"},
        {"866", true, true, "IBM866"},
        {"cp437", true, true, "IBM437"},
        {"mac", true, true, "macintosh"},
        {"windows-874", true, true, "windows-874"},
        {"ISO-8859-16", true, true, "ISO-8859-16"},
        {"csPC8CodePage437", true, true, "IBM437"},
        {"ISO_8859-1:1987", true, true, "ISO-8859-1"},
        {"cp-1251", false, false, nullptr}, // no name of any page
        {"cp1251 ", false, false, nullptr},
        {"PT154", true, true, "PT154"},
        {"US-ASCII", true, true, "US-ASCII"}, // no listed page: the name as given
        {"UTF-8", true, false, "UTF-8"},
        {"UTF-16", true, false, "UTF-16"},
        {"Shift_JIS", true, false, "Shift_JIS"},
        {"EUC-KR", true, false, "EUC-KR"},
        {"GBK", true, false, "GBK"},
        {"Big5", true, false, "Big5"},
        {"JOHAB", true, false, "JOHAB"},
        {"ISO-2022-JP", true, false, "ISO-2022-JP"}, // shifts state with escapes
        {"no-such-page", false, false, nullptr},
        {"ISO-8859-12", false, false, nullptr},
        // Conversion options after the name are no page of their own.
        {"windows-1252//TRANSLIT", false, false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsKnownCodePage(c.name), c.known);
        EXPECT_EQ(IsSingleByteCodePage(c.name), c.singleByte);
        if (c.usual)
            EXPECT_EQ(UsualCodePageName(c.name), c.usual);
        else
            EXPECT_THROW(UsualCodePageName(c.name), std::invalid_argument);
    }
}

TEST(Charset, BytesDecodeToTheirCharacters) {
    const struct {
        const char *page;
        unsigned char byte;
        char32_t character;
    } cases[] = {
        {"KOI8-R", 0xE1, U'\u0410'},
        {"IBM866", 0x80, U'\u0410'},
        {"windows-1251", 0xC6, U'\u0416'},
        {"windows-1252", 0x80, U'\u20AC'},
        {"windows-1252", 0xE9, U'\u00E9'},
        {"windows-1252", 0x81, U'\uFFFD'}, // undefined in the page, whatever Windows says
        {"windows-1252", 0x01, U'\u0001'}, // a control character outside the DOS pages
        {"ISO-8859-1", 0x81, U'\u0081'},
        {"US-ASCII", 0x80, U'\uFFFD'},
        // The DOS pages show the PC's glyphs for 1 to 31, under any of their names.
        {"IBM437", 0x01, U'\u263A'},
        {"cp437", 0x1F, U'\u25BC'},
        {"866", 0x03, U'\u2665'},
        {"IBM850", 0x7F, U'\u007F'},
        {"IBM864", 0x01, U'\u0001'}, // the Arabic page is no page of PC glyphs
        {"IBM864", 0x80, U'\u00B0'},
        {"IBM437", 0x00, U'\u0000'},
        {"ISO-8859-16", 0xA1, U'\u0104'},
        {"ISO-8859-2", 0xC3, U'\u0102'},
        // windows-1258 holds a letter back for an accent that may follow; alone it is the letter.
        {"windows-1258", 0x61, U'a'},
        {"windows-1258", 0xC3, U'\u0102'},
        {"macintosh", 0x80, U'\u00C4'},
        {"Shift_JIS", 0x81, U'\uFFFD'}, // the first byte of a pair
        {"", 0xC6, U'\u00C6'},          // the symbol set: bytes as they are
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " byte " + std::to_string(c.byte));
        EXPECT_EQ(static_cast<std::uint32_t>(DecodeTableOf(c.page)[c.byte]),
                  static_cast<std::uint32_t>(c.character));
    }
    EXPECT_THROW(DecodeTableOf("no-such-page"), std::invalid_argument);
}

// Names match in any letter case of ASCII, and in nothing more: not by folding other bytes the
// way a letter's case bit would, not Latin-1 or UTF-8 letters.
TEST(Charset, NamesAreComparedIgnoringAsciiCaseOnly) {
    const struct {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"windows-1251", "WINDOWS-1251", true},
        {"c", "C", true},
        {"gdf", "gdf", true},
        {"", "", true},
        {"gdf", "gdfx", false},
        {"a", "", false},
        {"@", "`", false},
        {"[", "{", false},
        {"Z", "z", true},
        {"caf\xC3\xA9", "CAF\xC3\x89", false},
        {"\xE9", "\xC9", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.same);
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.same);
    }
}

// Each charset reads its bytes through its own code page: the page's name, and bytes where that
// page differs from its neighbours (windows-1251 against ISO-8859-5 and KOI8-R, windows-1250
// against ISO-8859-2, and so on), so a charset mapped to a near miss is caught.
TEST(Charset, EachCharsetReadsBytesThroughItsOwnCodePage) {
    const struct {
        TFontCharset charset;
        const char *page;
        std::vector<std::pair<unsigned char, char32_t>> bytes;
    } cases[] = {
        {ANSI_CHARSET, "windows-1252", {{0x80, U'\u20AC'}, {0x9F, U'\u0178'}, {0xE9, U'\u00E9'}}},
        {DEFAULT_CHARSET, "windows-1252", {{0x80, U'\u20AC'}, {0x8A, U'\u0160'}}},
        {SYMBOL_CHARSET, "", {{0x41, U'A'}, {0xB7, U'\u00B7'}}},
        {EASTEUROPE_CHARSET,
         "windows-1250",
         {{0x8A, U'\u0160'}, {0xA5, U'\u0104'}, {0xB9, U'\u0105'}}},
        // ISO-8859-5 would give U+0420, U+0408 and U+0440; KOI8-R U+0424 and U+0416.
        {RUSSIAN_CHARSET,
         "windows-1251",
         {{0xC0, U'\u0410'}, {0xA8, U'\u0401'}, {0xD6, U'\u0426'}, {0xFF, U'\u044F'}}},
        {GREEK_CHARSET, "windows-1253", {{0xA2, U'\u0386'}, {0xC1, U'\u0391'}}},
        {TURKISH_CHARSET,
         "windows-1254",
         {{0xD0, U'\u011E'}, {0xFD, U'\u0131'}, {0x80, U'\u20AC'}}},
        {HEBREW_CHARSET, "windows-1255", {{0xE0, U'\u05D0'}, {0xA4, U'\u20AA'}}},
        {ARABIC_CHARSET, "windows-1256", {{0xC7, U'\u0627'}, {0x81, U'\u067E'}}},
        {BALTIC_CHARSET, "windows-1257", {{0xC0, U'\u0104'}, {0xE0, U'\u0105'}}},
        {VIETNAMESE_CHARSET, "windows-1258", {{0xC3, U'\u0102'}, {0xD0, U'\u0110'}}},
        {THAI_CHARSET, "windows-874", {{0xA1, U'\u0E01'}, {0x80, U'\u20AC'}}},
        {OEM_CHARSET, "IBM437", {{0x80, U'\u00C7'}, {0xB0, U'\u2591'}, {0xE1, U'\u00DF'}}},
        {MAC_CHARSET, "macintosh", {{0x80, U'\u00C4'}, {0xA5, U'\u2022'}}},
        {SHIFTJIS_CHARSET, "Shift_JIS", {{0x41, U'A'}, {0xB1, U'\uFF71'}}},
        {HANGEUL_CHARSET, "EUC-KR", {{0x41, U'A'}}},
        {GB2312_CHARSET, "GBK", {{0x41, U'A'}}},
        {CHINESEBIG5_CHARSET, "Big5", {{0x41, U'A'}}},
        {100, "windows-1252", {{0x80, U'\u20AC'}}}, // a number no charset has
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("charset " + std::to_string(c.charset));
        EXPECT_EQ(CodePageOfCharset(c.charset), c.page);
        const std::string page = CodePageOfCharset(c.charset);
        const ByteDecodeTable &table = DecodeTableOf(page);
        for (const auto &[byte, character] : c.bytes)
            EXPECT_EQ(static_cast<std::uint32_t>(table[byte]),
                      static_cast<std::uint32_t>(character))
                << "byte " << int{byte};
    }
}

// Every page on the list must be one the tables carry.
TEST(Charset, EveryOfferedPageIsKnownEightBitAndNamedAsUsual) {
    const std::vector<std::string> &pages = EightBitCodePages();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), "windows-1252");
    for (const std::string &page : pages) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(IsKnownCodePage(page));
        EXPECT_TRUE(IsSingleByteCodePage(page));
        EXPECT_EQ(UsualCodePageName(page), page);
        EXPECT_EQ(std::count(pages.begin(), pages.end(), page), 1);
    }
}

// What the list offers is what a name may stand for: the listed pages under any of their names,
// and nothing else.
TEST(Charset, OnlyListedPagesAndTheirOtherNamesAreAccepted) {
    const struct {
        const char *name;
        const char *listed; // "" for a refused name
    } cases[] = {
        {"windows-1251", "windows-1251"},
        {"CP1251", "windows-1251"},
        {"latin2", "ISO-8859-2"},
        {"866", "IBM866"},
        {"koi8-u", "KOI8-U"},
        {"pt154", "PT154"},
        {"CP1125", ""},   // an 8-bit page the tables know and the list does not offer
        {"US-ASCII", ""}, // likewise
        {"UTF-8", ""},
        {"JOHAB", ""},
        {"!", ""},
        {" ", ""},
        {"@@", ""},
        {"?", ""},
        {"\xff\xfe", ""},
        {"", ""},
        {"windows-1252//TRANSLIT", ""},
        {"windows-1252,", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListedCodePage(c.name), c.listed);
    }
    for (const std::string &page : EightBitCodePages())
        EXPECT_EQ(ListedCodePage(page), page);
}

// Every charset a user can pick reads its bytes through a page the tables know, and only the
// East Asian ones (Japanese, the two Korean, the two Chinese) are multi-byte.
TEST(Charset, EveryCharsetHasAKnownCodePage) {
    for (int charset = 0; charset < 256; ++charset) {
        const std::string page = CodePageOfCharset(static_cast<TFontCharset>(charset));
        SCOPED_TRACE(std::to_string(charset) + " " + page);
        EXPECT_TRUE(IsKnownCodePage(page));
        const bool eastAsian = charset == SHIFTJIS_CHARSET || charset == HANGEUL_CHARSET ||
                               charset == JOHAB_CHARSET || charset == GB2312_CHARSET ||
                               charset == CHINESEBIG5_CHARSET;
        EXPECT_EQ(IsSingleByteCodePage(page), !eastAsian);
    }
}

} // namespace
