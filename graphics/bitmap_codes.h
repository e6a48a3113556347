// The codes of bitmap fonts that are not Unicode (BDF, PCF, Windows .fon and .fnt): the code page
// their header names (internal to the drawing services).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// The codes of a bitmap font: the code page they are in, when the tables know it, and whether
// they are a symbol font's own codes.
struct BitmapCodes {
    std::string page; // empty: no page known
    bool symbol = false;
};

// Returns the codes of a BDF, PCF or Windows FNT face that FreeType gives no Unicode map. A Windows
// font (.fon, .fnt) names its page by the charset byte of its header, the same numbers as a
// font's charset here; the single bytes of a multi-byte page (Shift_JIS's ASCII and kana) are
// still its characters, as such a font has no more than 256 codes.
BitmapCodes BitmapCodesOf(FT_Face face);
