// Drawing text with a loaded GD font the way GD's string drawing does.
#pragma once

#include "gdfont/gd_font_reader.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A two-colour picture: Width x Height bytes, row-major from the top-left, 1 for ink and 0 for
// paper.
struct GdTextPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Ink;
};

// The largest picture DrawGdText produces, in pixels.
constexpr std::int64_t kGdMaxTextPixels = std::int64_t{1} << 28;

// Returns text drawn with font as GD draws a string: each byte one glyph, every glyph advancing
// by the cell width, codes outside the font drawn as nothing but still advancing, and a NUL byte
// ending the text. The picture is exactly (bytes before the NUL) x cell width by cell height
// pixels. Throws GdFontError when it would exceed kGdMaxTextPixels.
GdTextPicture DrawGdText(const GdFont &font, std::string_view text);
