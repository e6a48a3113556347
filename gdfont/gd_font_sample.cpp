/*
 * Rasterizes a string into a single row of glyph cells, rejecting an oversized picture before its
 * pixels are allocated.
 */
#include "gdfont/gd_font_sample.h"

#include "gdfont/gd_font_error.h"

#include <algorithm>
#include <string>

GdTextPicture DrawGdText(const GdFont &font, std::string_view text) {
    // Without a NUL, find returns npos, the largest size_t, so min picks the whole length.
    const std::size_t length = std::min(text.find('\0'), text.size());
    const int w = font.Header.w, h = font.Header.h;
    // Widened first, since 70,000 characters 40,000 pixels wide would overflow a 32-bit int.
    const std::int64_t width = static_cast<std::int64_t>(length) * w;
    if (width * h > kGdMaxTextPixels)
        throw GdFontError("Cannot draw " + std::to_string(length) +
                          (length == 1 ? " character of " : " characters of ") + std::to_string(w) +
                          " x " + std::to_string(h) + " pixels: the picture would exceed " +
                          std::to_string(kGdMaxTextPixels) + " pixels");
    GdTextPicture picture;
    picture.Width = static_cast<int>(width);
    picture.Height = h;
    picture.Ink.assign(static_cast<std::size_t>(width) * h, 0);
    for (std::size_t i = 0; i < length; ++i) {
        // Through unsigned char, byte 0xE9 becomes code 233 even where char is signed.
        const int code = static_cast<unsigned char>(text[i]);
        if (!font.HasCode(code))
            continue; // GD skips the glyph but still advances
        // With w 8, character 3 starts at column 24; in a 10-character text its row 2 starts at
        // index 2 x 80 + 24 = 184.
        const std::size_t left = i * static_cast<std::size_t>(w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.Ink[static_cast<std::size_t>(y) * picture.Width + left + x] =
                    font.Ink(code, x, y);
    }
    return picture;
}
