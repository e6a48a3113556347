// Windows bitmap fonts made for tests: a font resource (.fnt) of glyphs of up to 8 pixels a row,
// and a font library (.fon) holding several, as Windows' own font files do.
#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One glyph: its advance in pixels (1 to 8) and its rows from the top, the leftmost pixel in the
// top bit.
struct FntGlyph {
    int Width = 0;
    std::vector<std::uint8_t> Rows;
};

// A font resource: its face name, charset byte (0 Western, 2 symbol, 204 Cyrillic...), size,
// ascent and the glyphs of its codes, all as tall as Height rows. Codes between the lowest and
// the highest that have no glyph are empty, one pixel wide; DefaultChar is the code drawn for a
// code the font lacks.
struct FntFont {
    std::string Face = "Glyphorn FNT";
    std::uint8_t Charset = 0;
    int Points = 10;
    int Height = 8;
    int Ascent = 7;
    int InternalLeading = 0;
    int Weight = 400;
    unsigned char DefaultChar = '?';
    std::map<unsigned char, FntGlyph> Glyphs;
};

// Returns font as the bytes of a version 2 .fnt file.
QByteArray fntFile(const FntFont &font);

// Returns a 16-bit Windows font library (.fon, an NE executable) whose font resources are fonts,
// in their order.
QByteArray fonFile(const QList<QByteArray> &fonts);
