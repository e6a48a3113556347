#include "graphics/bitmap_codes.h"

#include "graphics/charset.h"

#include FT_BDF_H
#include FT_FONT_FORMATS_H
#include FT_WINFONTS_H

#include <cstring>

namespace {

// Returns the code page name of a bitmap font's charset registry and encoding, as the tables
// name it ("ISO8859" "2" is "ISO8859-2", "KOI8" "R" is "KOI8-R"), or an empty name when the
// font is in Unicode or Latin-1, which FreeType maps itself, or says nothing of its charset.
// Where the registry is the page's maker, the encoding alone names the page: "Microsoft"
// "CP1251" is CP1251 (windows-1251), "Paratype" "PT154" is PT154.
std::string bdfCodePage(FT_Face face) {
    const char *registry = nullptr, *encoding = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) != 0 || !registry || !encoding)
        return {};
    const std::string name = std::string(registry) + '-' + encoding;
    if (EqualsIgnoringAsciiCase(registry, "ISO10646") || EqualsIgnoringAsciiCase(name, "ISO8859-1"))
        return {};
    for (const char *maker : {"Microsoft", "Paratype"})
        if (EqualsIgnoringAsciiCase(registry, maker))
            return encoding;
    return name;
}

} // namespace

BitmapCodes BitmapCodesOf(FT_Face face) {
    const char *format = FT_Get_Font_Format(face);
    if (!format)
        return {};
    if (std::strcmp(format, "Windows FNT") == 0) {
        FT_WinFNT_HeaderRec header;
        if (FT_Get_WinFNT_Header(face, &header) != 0)
            return {};
        const std::string page = CodePageOfCharset(header.charset);
        if (page.empty())
            return {{}, true};
        return {IsKnownCodePage(page) ? page : std::string(), false};
    }
    if (std::strcmp(format, "BDF") != 0 && std::strcmp(format, "PCF") != 0)
        return {};
    const std::string page = bdfCodePage(face);
    const bool known = !page.empty() && IsKnownCodePage(page) && IsSingleByteCodePage(page);
    return {known ? page : std::string(), false};
}
