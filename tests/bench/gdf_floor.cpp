// The least a conversion of a font into a .gdf has to do, as a yardstick for glyphorn-cli's own
// cost: open the face with FreeType, render the 224 glyphs of codes 32 to 255 in windows-1252
// once each, crisp, with the parts the outline draws apart kept apart as the program keeps them
// (graphics/part_spacing), cut the whole cell around their ink and write the file. No options, no
// code pages but one, no checks beyond FreeType's, no safe writer. It writes the bytes glyphorn-cli
// convert --font-file FONT --pixel-size PIXELS writes, which the benchmark checks.
//
// Usage: gdf_floor FONT-FILE PIXELS OUTPUT.gdf
#include "graphics/part_spacing.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// windows-1252's bytes 0x80 to 0x9F; the others are Latin-1's. 0xFFFD where the page has none.
const std::uint32_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

struct Glyph {
    int advance = 0, left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> bits; // rows of (width + 7) / 8 bytes, leftmost pixel in bit 7
    int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0; // empty when inkRight == inkLeft

    const std::uint8_t *row(int y) const {
        return bits.data() + static_cast<std::size_t>(y) * ((width + 7) / 8);
    }
};

// Each byte of a glyph's bits as its eight pixels, one byte each.
struct Spread {
    std::uint8_t pixels[256][8];
    Spread() {
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                pixels[b][i] = (b << i) & 0x80 ? 1 : 0;
    }
    const std::uint8_t *operator[](int b) const { return pixels[b]; }
};
const Spread kSpread;

int roundPixels(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

// Renders code's glyph (the face's missing glyph where it has none) as the program does.
Glyph render(FT_Face face, std::uint32_t code, int ascent) {
    Glyph g;
    const auto load = [face](FT_UInt index) {
        return FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0 ||
               FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) == 0;
    };
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (!load(index) && !load(index = 0))
        return g;
    FT_GlyphSlot slot = face->glyph;
    // Where hinting may have drawn an accent onto its letter, the parts come from the outline
    // as designed.
    std::vector<std::vector<int>> parts;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && MayNeedParting(slot->outline) &&
        FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) == 0) {
        parts = OutlineParts(slot->outline);
        load(index);
    }
    g.advance = roundPixels(slot->advance.x);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        KeepPartsApart(slot, parts, FT_RENDER_MODE_MONO, 0);
        FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP || !slot->bitmap.buffer)
        return g;
    g.left = slot->bitmap_left;
    g.top = ascent - slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    const int rowBytes = (g.width + 7) / 8;
    g.bits.resize(static_cast<std::size_t>(rowBytes) * g.rows);
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t *from =
            slot->bitmap.buffer + static_cast<std::ptrdiff_t>(y) * slot->bitmap.pitch;
        std::uint8_t *to = g.bits.data() + static_cast<std::size_t>(y) * rowBytes;
        std::copy(from, from + rowBytes, to);
        if (g.width % 8 != 0) // the bits past the width are no pixels
            to[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (g.width % 8));
    }
    // The ink box from each row's first and last byte with ink (bits past the width are clear).
    bool any = false;
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t *r = g.row(y);
        int first = 0, last = rowBytes - 1;
        while (first <= last && r[first] == 0)
            ++first;
        if (first > last)
            continue;
        while (r[last] == 0)
            --last;
        const int x0 = 8 * first + __builtin_clz(r[first]) - 24;
        const int x1 = 8 * last + 8 - __builtin_ctz(r[last]);
        g.inkLeft = any ? std::min(g.inkLeft, g.left + x0) : g.left + x0;
        g.inkRight = any ? std::max(g.inkRight, g.left + x1) : g.left + x1;
        g.inkTop = any ? g.inkTop : g.top + y;
        g.inkBottom = g.top + y + 1;
        any = true;
    }
    return g;
}

void put32(std::vector<std::uint8_t> &out, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: gdf_floor FONT-FILE PIXELS OUTPUT.gdf\n");
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "gdf_floor: cannot open %s\n", argv[1]);
        return 1;
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::atoi(argv[2])));
    const int ascent = roundPixels(face->size->metrics.ascender);
    const int height = ascent + roundPixels(-face->size->metrics.descender);

    // The metrics cell is as wide as the widest advance, code 0's included; the whole cell grows
    // from it on each side where ink of codes 32 to 255 sticks out.
    std::vector<Glyph> glyphs;
    int width = render(face, 0, ascent).advance;
    int inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    bool any = false;
    for (int byte = 32; byte < 256; ++byte) {
        const std::uint32_t code = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
        glyphs.push_back(render(face, code, ascent));
        const Glyph &g = glyphs.back();
        width = std::max(width, g.advance);
        if (g.inkRight > g.inkLeft) {
            inkLeft = any ? std::min(inkLeft, g.inkLeft) : g.inkLeft;
            inkTop = any ? std::min(inkTop, g.inkTop) : g.inkTop;
            inkRight = any ? std::max(inkRight, g.inkRight) : g.inkRight;
            inkBottom = any ? std::max(inkBottom, g.inkBottom) : g.inkBottom;
            any = true;
        }
    }
    const int x0 = any ? std::max(0, -inkLeft) : 0, y0 = any ? std::max(0, -inkTop) : 0;
    const int w = x0 + std::max(width, inkRight), h = y0 + std::max(height, inkBottom);

    // Each cell is drawn into one buffer and written out 64 KiB at a time.
    FILE *out = std::fopen(argv[3], "wb");
    std::vector<std::uint8_t> header, cell(static_cast<std::size_t>(w) * h);
    for (const std::int32_t field : {224, 32, w, h})
        put32(header, field);
    bool written = out && std::setvbuf(out, nullptr, _IOFBF, 1 << 16) == 0 &&
                   std::fwrite(header.data(), 1, header.size(), out) == header.size();
    for (const Glyph &g : glyphs) {
        std::fill(cell.begin(), cell.end(), std::uint8_t{0});
        // Eight pixels at a time from a byte's table entry, clipped to the cell.
        for (int y = 0; y < g.rows; ++y) {
            const int py = y0 + g.top + y;
            if (py < 0 || py >= h)
                continue;
            const std::uint8_t *r = g.row(y);
            for (int b = 0; b < (g.width + 7) / 8; ++b) {
                if (r[b] == 0)
                    continue;
                const int px = x0 + g.left + 8 * b;
                const int from = std::max(0, -px), to = std::min(8, w - px);
                if (from < to)
                    std::memcpy(&cell[static_cast<std::size_t>(py) * w + px + from],
                                &kSpread[r[b]][from], static_cast<std::size_t>(to - from));
            }
        }
        written = written && std::fwrite(cell.data(), 1, cell.size(), out) == cell.size();
    }
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "gdf_floor: cannot write %s\n", argv[3]);
        return 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
