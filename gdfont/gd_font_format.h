// The layout of a GD bitmap font file (.gdf), shared by its writer, its reader and the command
// line: a 16-byte header of four little-endian 32-bit fields, named as GD names them, then
// nchars glyphs of h rows of w bytes (gd_font_file.cpp describes it field by field).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The four 32-bit fields at the start of a GD font file, in file order.
struct GdFontHeader {
    std::int32_t nchars = 0; // number of glyphs
    std::int32_t offset = 0; // character code of the first glyph
    std::int32_t w = 0;      // cell width in pixels
    std::int32_t h = 0;      // cell height in pixels
};

// Receives the bytes of a font file as they are produced or read.
using GdByteSink = std::function<void(const void *data, std::size_t size)>;

// The size of the header in bytes.
constexpr std::size_t kGdHeaderBytes = 16;
// The first character code this program stores and the number of glyphs: codes 32 to 255.
constexpr std::int32_t kGdFirstCode = 32;
constexpr std::int32_t kGdGlyphCount = 224;
// The largest glyph data (nchars x w x h) GD's loaders accept, in bytes.
constexpr std::int64_t kGdMaxDataBytes = 2147483647;

// Returns true when the glyphs header announces, count x width x height bytes, are more than GD's
// loaders accept; a field that is not positive is not judged here.
bool ExceedsGdLimit(const GdFontHeader &header);

// Returns why GD's loaders refuse glyphs too large for them (ExceedsGdLimit), in the one wording
// every writer and the reader use: "224 glyphs of 7485 x 5835 pixels need 9783194400 bytes, more
// than GD can load (2,147,483,647)".
std::string GdSizeLimitProblem(const GdFontHeader &header);

// Stores header into the 16 bytes at out, little-endian as GD's loaders read it.
inline void EncodeGdFontHeader(const GdFontHeader &header, std::uint8_t *out) {
    const std::int32_t fields[4] = {header.nchars, header.offset, header.w, header.h};
    for (int f = 0; f < 4; ++f)
        for (int i = 0; i < 4; ++i)
            out[4 * f + i] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields[f]) >> (8 * i));
}

// Returns the header held in the 16 bytes at p, read little-endian (big-endian when bigEndian).
inline GdFontHeader DecodeGdFontHeader(const std::uint8_t *p, bool bigEndian = false) {
    std::int32_t fields[4];
    for (int f = 0; f < 4; ++f) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{p[4 * f + (bigEndian ? 3 - i : i)]} << (8 * i);
        fields[f] = static_cast<std::int32_t>(v);
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}
