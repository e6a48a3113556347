#include "graphics/glyph_bitmap.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Returns the index of the first byte of bytes[0, n) that is not zero, or n. A large glyph is
// mostly paper, so the bytes are looked at eight at a time where they can be.
std::size_t firstNonZero(const std::uint8_t *bytes, std::size_t n) {
    std::size_t i = 0;
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
        std::memcpy(&word, bytes + i, sizeof word);
        if (word != 0)
            break;
    }
    while (i < n && bytes[i] == 0)
        ++i;
    return i;
}

// Returns one past the index of the last byte of bytes[0, n) that is not zero, or 0.
std::size_t endOfNonZero(const std::uint8_t *bytes, std::size_t n) {
    std::size_t end = n;
    for (std::uint64_t word = 0; end >= 8; end -= 8) {
        std::memcpy(&word, bytes + end - 8, sizeof word);
        if (word != 0)
            break;
    }
    while (end > 0 && bytes[end - 1] == 0)
        --end;
    return end;
}

} // namespace

TRect coverageBox(const RenderedGlyph &g) {
    int left = g.Width, right = -1, top = g.Height, bottom = -1;
    const std::size_t rowBytes = static_cast<std::size_t>(g.Bits ? (g.Width + 7) / 8 : g.Width);
    for (int row = 0; row < g.Height; ++row) {
        const std::uint8_t *line = g.Row(row);
        const std::size_t firstByte = firstNonZero(line, rowBytes);
        if (firstByte == rowBytes)
            continue;
        const std::size_t lastByte = endOfNonZero(line, rowBytes) - 1;
        int first = static_cast<int>(firstByte), last = static_cast<int>(lastByte);
        if (g.Bits) { // the bits past the width are clear, so the last set bit is a pixel
            first *= 8;
            while (!RenderedGlyph::BitSet(line, first))
                ++first;
            last = last * 8 + 7;
            while (!RenderedGlyph::BitSet(line, last))
                --last;
        }
        left = std::min(left, first);
        right = std::max(right, last);
        top = std::min(top, row);
        bottom = row;
    }
    if (right < 0)
        return {};
    return {g.X + left, g.Y + top, g.X + right + 1, g.Y + bottom + 1};
}

namespace {

// Returns the coverage, 0 to 255, of pixel x of a row of a grey bitmap in mode (8-bit grey,
// 2- or 4-bit grey packed from the top bit, or colour whose alpha is the coverage).
unsigned levelAt(const unsigned char *src, unsigned char mode, int x) {
    switch (mode) {
    case FT_PIXEL_MODE_BGRA:
        return src[4 * x + 3];
    case FT_PIXEL_MODE_GRAY2:
        return ((src[x / 4] >> (6 - 2 * (x % 4))) & 3) * 255 / 3;
    case FT_PIXEL_MODE_GRAY4:
        return ((src[x / 2] >> (4 - 4 * (x % 2))) & 15) * 255 / 15;
    default:
        return src[x];
    }
}

// Sets dst, a row of width bits from the top bit, where src's coverage is at least least.
void inkBits(const unsigned char *src, unsigned char mode, int width, unsigned least,
             std::uint8_t *dst) {
    if (mode != FT_PIXEL_MODE_GRAY) {
        for (int x = 0; x < width; ++x)
            if (levelAt(src, mode, x) >= least)
                dst[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
        return;
    }
    // Eight bytes of grey make a byte of bits; paper, most of a large glyph, is skipped whole.
    for (int x = 0; x < width; x += 8) {
        const int n = std::min(8, width - x);
        if (n == 8 && firstNonZero(src + x, 8) == 8)
            continue;
        unsigned bits = 0;
        for (int i = 0; i < n; ++i)
            bits |= static_cast<unsigned>(src[x + i] >= least) << (7 - i);
        dst[x >> 3] = static_cast<std::uint8_t>(bits);
    }
}

} // namespace

void takeCoverage(const FT_Bitmap &bitmap, RenderedGlyph &g, int threshold,
                  std::size_t levelsUpTo) {
    const unsigned char mode = bitmap.pixel_mode;
    const bool known = mode == FT_PIXEL_MODE_MONO || mode == FT_PIXEL_MODE_GRAY ||
                       mode == FT_PIXEL_MODE_BGRA || mode == FT_PIXEL_MODE_GRAY2 ||
                       mode == FT_PIXEL_MODE_GRAY4;
    g.Coverage.clear();
    if (!bitmap.buffer || !known) {
        g.Bits = mode == FT_PIXEL_MODE_MONO;
        g.Width = g.Height = 0;
        return;
    }
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    g.Width = width;
    g.Height = rows;
    g.Bits = mode == FT_PIXEL_MODE_MONO ||
             static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) > levelsUpTo;
    const unsigned least = static_cast<unsigned>(std::max(1, threshold));
    const int rowBytes = g.Bits ? (width + 7) / 8 : width;
    g.Coverage.assign(static_cast<std::size_t>(rowBytes) * rows, 0);
    for (int y = 0; y < rows; ++y) {
        const unsigned char *src = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::uint8_t *dst = g.Coverage.data() + static_cast<std::size_t>(y) * rowBytes;
        if (mode == FT_PIXEL_MODE_MONO) {
            std::copy(src, src + rowBytes, dst);
            if (width % 8 != 0) // the bits past the width are not pixels
                dst[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF00u >> (width % 8));
        } else if (g.Bits) {
            inkBits(src, mode, width, least, dst);
        } else if (mode == FT_PIXEL_MODE_GRAY) {
            std::copy(src, src + width, dst);
        } else {
            for (int x = 0; x < width; ++x)
                dst[x] = static_cast<std::uint8_t>(levelAt(src, mode, x));
        }
    }
}

namespace {

// The bits of ink a span callback sets: rows of rowBytes bytes, the bitmap's row 0 at the top.
struct InkTarget {
    std::uint8_t *bits;
    std::size_t rowBytes;
    int rows;
    unsigned least;
};

// Sets pixels x to x + n - 1 of row.
void setBits(std::uint8_t *row, int x, int n) {
    for (; n > 0 && (x & 7) != 0; ++x, --n)
        row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
    for (; n >= 8; x += 8, n -= 8)
        row[x >> 3] = 0xFF;
    for (; n > 0; ++x, --n)
        row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
}

// FreeType's span callback: y counts rows upwards from the bottom of the bitmap's box.
void inkSpans(int y, int count, const FT_Span *spans, void *user) {
    const InkTarget &t = *static_cast<const InkTarget *>(user);
    if (y < 0 || y >= t.rows)
        return;
    std::uint8_t *row = t.bits + static_cast<std::size_t>(t.rows - 1 - y) * t.rowBytes;
    for (int i = 0; i < count; ++i)
        if (spans[i].coverage >= t.least)
            setBits(row, spans[i].x, spans[i].len);
}

} // namespace

bool renderInkBits(FT_GlyphSlot slot, int threshold, std::size_t levelsUpTo, int ascent,
                   RenderedGlyph &g) {
    FT_Outline &outline = slot->outline;
#ifdef FT_OUTLINE_OVERLAP
    if (outline.flags & FT_OUTLINE_OVERLAP)
        return false;
#endif
    // The box FreeType's grey rendering gives the bitmap: the outline's control box out to whole
    // pixels.
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const FT_Pos left = box.xMin >> 6, bottom = box.yMin >> 6;
    const FT_Pos right = (box.xMax + 63) >> 6, top = (box.yMax + 63) >> 6;
    if (right <= left || top <= bottom || left < -0x8000 || right > 0x7FFF || bottom < -0x8000 ||
        top > 0x7FFF ||
        static_cast<std::size_t>(right - left) * static_cast<std::size_t>(top - bottom) <=
            levelsUpTo)
        return false;
    const int width = static_cast<int>(right - left), rows = static_cast<int>(top - bottom);
    const std::size_t rowBytes = static_cast<std::size_t>(width + 7) / 8;
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(rows), 0);
    InkTarget target{bits.data(), rowBytes, rows, static_cast<unsigned>(std::max(1, threshold))};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = inkSpans;
    params.user = &target;
    params.clip_box = {0, 0, width, rows};
    // Rendered as FreeType renders into its bitmap: moved by whole pixels to the box's corner.
    FT_Outline_Translate(&outline, -left * 64, -bottom * 64);
    const FT_Error error = FT_Outline_Render(slot->library, &outline, &params);
    FT_Outline_Translate(&outline, left * 64, bottom * 64);
    if (error != 0)
        return false;
    g.X = static_cast<int>(left);
    g.Y = ascent - static_cast<int>(top);
    g.Width = width;
    g.Height = rows;
    g.Bits = true;
    g.Coverage = std::move(bits);
    return true;
}

namespace {

// The most ems a glyph's outline may span across or down and still be drawn.
constexpr int kMostEms = 8;

} // namespace

bool drawnOutOfAllProportion(FT_GlyphSlot slot) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const FT_Pos most = 64 * (FT_Pos{kMostEms} * slot->face->size->metrics.y_ppem + 64);
    return box.xMax - box.xMin > most || box.yMax - box.yMin > most;
}
