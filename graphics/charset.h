// Character sets of fonts and the 8-bit code pages through which a byte becomes a character.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using TFontCharset = std::uint8_t;

constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

// One character set a user can pick: its number, a short key for the command line and the
// script name shown in the font dialog.
struct CharsetInfo {
    TFontCharset charset;
    const char *key;
    const char *script;
};

// Returns the character sets a user can pick, Western first.
const std::vector<CharsetInfo> &KnownCharsets();

// Returns the name of the code page that decodes bytes of charset (windows-1252 for the default
// set, whose system code page this platform does not have; an empty name for the symbol set,
// whose bytes are the symbol font's own codes).
std::string CodePageOfCharset(TFontCharset charset);

// The character each of the 256 bytes stands for, as a Unicode code point.
using ByteDecodeTable = std::array<char32_t, 256>;

// Returns the table of the named 8-bit code page (empty name: bytes are taken as they are); a byte
// the page leaves undefined, or that is only part of a longer sequence, stands for U+FFFD. The
// bytes 1 to 31 of the DOS pages (IBM437, IBM850, IBM866...) stand for the PC's glyphs there
// (U+263A smiley, U+2665 heart...); in the other pages they are control characters. Throws
// std::invalid_argument when the tables built in do not know the name. The tables come from the
// build machine's C library, so every platform decodes a page's bytes alike.
const ByteDecodeTable &DecodeTableOf(const std::string &codePage);

// Returns true when the built-in tables know the named code page; names are compared without regard
// to case.
bool IsKnownCodePage(const std::string &codePage);

// Returns true when the named code page (which the tables must know) turns every character into
// at most one byte, as a GD font's one byte per glyph needs; false for multi-byte pages such as
// Shift_JIS (charset 128), EUC-KR (129), JOHAB (130), GBK (134) and Big5 (136).
bool IsSingleByteCodePage(const std::string &codePage);

// Returns the 8-bit code pages a user can pick for the bytes of a font file, by their usual
// names: the Windows pages, ISO-8859-1 to 16, KOI8-R, KOI8-U and PT154 (Cyrillic for Kazakh),
// the DOS pages and Macintosh Roman, all single-byte pages the built-in tables carry.
const std::vector<std::string> &EightBitCodePages();

// Returns the usual name of the named code page: its name in EightBitCodePages when it is one of
// those under any name the tables know (cp1251, latin1, 866), else the name as given. Throws
// std::invalid_argument when the tables do not know the name.
std::string UsualCodePageName(const std::string &codePage);

// Returns true when a and b are the same but for the case of ASCII letters, as the names of code
// pages, charsets and formats are compared (other bytes must be equal).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Returns the name in EightBitCodePages of the page name stands for: that page under its usual
// name or another name the tables know for it (cp1251, latin1, 866), letter case aside. Returns an
// empty string for any other name, a page the tables know but the list does not offer included.
std::string ListedCodePage(const std::string &name);
