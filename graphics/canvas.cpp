#include "graphics/canvas.h"

#include "graphics/glyph_set.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A view of pixels a canvas draws on: rows top to bottom, each width native pixels with no
// padding; null pixels for a measuring canvas or an empty bitmap.
struct Surface {
    std::uint32_t *pixels = nullptr;
    int width = 0, height = 0;

    explicit operator bool() const { return pixels != nullptr; }
    std::uint32_t *row(int y) const { return pixels + static_cast<std::size_t>(y) * width; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

} // namespace

// The pixels of a bitmap, owned; null when it is empty.
struct TBitmap::Impl {
    int width = 0, height = 0;
    std::unique_ptr<std::uint32_t[]> pixels;

    Surface surface() const { return Surface{pixels.get(), width, height}; }
};

struct TCanvas::Impl {
    TBitmap *owner = nullptr;
    TFont font;
    std::shared_ptr<GlyphSet> glyphs;
    int maxAdvance = 0;

    Surface surface() const { return owner ? owner->d_->surface() : Surface{}; }
    // Returns the glyph set of the font, made at its first use.
    GlyphSet &set() {
        if (!glyphs)
            glyphs = GlyphSet::Of(font);
        return *glyphs;
    }
    // Returns the glyph of byte as this canvas draws it, narrowed where it must be.
    const RenderedGlyph &glyph(unsigned char byte) { return set().Glyph(byte, maxAdvance); }
    // Returns the glyph of byte with its coverage, rendered again when the set did not keep it.
    RenderedGlyph fresh(unsigned char byte) { return set().Render(byte, maxAdvance); }
    // Returns the glyph of byte with its ink: the kept one, or one rendered again into fresh as
    // bits, which are all the ink needs.
    const RenderedGlyph &ink(unsigned char byte, RenderedGlyph &fresh) {
        const RenderedGlyph &kept = glyph(byte);
        if (kept.Kept)
            return kept;
        fresh = set().Render(byte, maxAdvance, GlyphCoverage::Ink);
        return fresh;
    }
};

namespace {

// Returns colour over dst where coverage of 255 is the colour alone, both native pixels.
std::uint32_t blend(std::uint32_t dst, std::uint32_t colour, unsigned coverage) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned d = (dst >> shift) & 0xFFu, c = (colour >> shift) & 0xFFu;
        out |= ((d * (255 - coverage) + c * coverage + 127) / 255) << shift;
    }
    return out;
}

// Paints the glyph's coverage in colour with its cell's top-left at (x, y), clipped to image.
void paintGlyph(const Surface &image, int x, int y, const RenderedGlyph &g, std::uint32_t colour) {
    const int x0 = std::max(0, x + g.X), x1 = std::min(image.width, x + g.X + g.Width);
    const int y0 = std::max(0, y + g.Y), y1 = std::min(image.height, y + g.Y + g.Height);
    for (int py = y0; py < y1; ++py) {
        std::uint32_t *row = image.row(py);
        const std::uint8_t *cov = g.Row(py - y - g.Y);
        if (g.Bits) {
            for (int px = x0; px < x1; ++px)
                if (RenderedGlyph::BitSet(cov, px - x - g.X))
                    row[px] = colour;
            continue;
        }
        for (int px = x0; px < x1; ++px) {
            const unsigned a = cov[px - x - g.X];
            if (a == 255)
                row[px] = colour;
            else if (a != 0)
                row[px] = blend(row[px], colour, a);
        }
    }
}

// Sets count pixels from first on to value, through the cache: the picture is drawn on next, so
// this beats memset, whose streaming stores for large areas bypass the cache.
void fillPixels(std::uint32_t *first, std::size_t count, std::uint32_t value) {
#ifdef __SSE2__
    for (; count > 0 && reinterpret_cast<std::uintptr_t>(first) % 16 != 0; --count)
        *first++ = value;
    const __m128i four = _mm_set1_epi32(static_cast<int>(value));
    for (; count >= 16; count -= 16, first += 16) {
        auto *block = reinterpret_cast<__m128i *>(first);
        _mm_store_si128(block, four);
        _mm_store_si128(block + 1, four);
        _mm_store_si128(block + 2, four);
        _mm_store_si128(block + 3, four);
    }
#endif
    std::fill(first, first + count, value);
}

// Paints the part of rect (right and bottom edges exclusive) inside image in value.
void fillArea(const Surface &image, const TRect &rect, std::uint32_t value) {
    const int left = std::max(0, rect.Left), right = std::min(image.width, rect.Right);
    const int top = std::max(0, rect.Top), bottom = std::min(image.height, rect.Bottom);
    if (left >= right || top >= bottom)
        return;
    const std::size_t width = static_cast<std::size_t>(right - left);
    if (width == static_cast<std::size_t>(image.width)) {
        fillPixels(image.row(top), width * static_cast<std::size_t>(bottom - top), value);
        return;
    }
    for (int y = top; y < bottom; ++y)
        fillPixels(image.row(y) + left, width, value);
}

// The ink of the eight pixels of a byte of two-level coverage, 0 or 1 each, the leftmost first.
constexpr auto kBitInk = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned i = 0; i < 8; ++i)
            table[bits][i] = (bits >> (7 - i)) & 1;
    return table;
}();

// Sets out[first..last) to the ink of a row of two-level coverage whose column 0 is at origin,
// eight pixels at once where they fill a byte.
void copyBits(const std::uint8_t *row, int origin, int first, int last, std::uint8_t *out) {
    int px = first;
    for (; px < last && (px - origin) % 8 != 0; ++px)
        out[px] = RenderedGlyph::BitSet(row, px - origin);
    for (; px + 8 <= last; px += 8)
        std::memcpy(out + px, kBitInk[row[(px - origin) / 8]].data(), 8);
    for (; px < last; ++px)
        out[px] = RenderedGlyph::BitSet(row, px - origin);
}

} // namespace

TCanvas::TCanvas() : TCanvas(nullptr) {}

TCanvas::TCanvas(TBitmap *owner) : d_(std::make_unique<Impl>()) {
    d_->owner = owner;
}

TCanvas::~TCanvas() = default;

void TCanvas::SetFont(const TFont &font) {
    d_->glyphs = GlyphSet::Of(font);
    d_->font = font;
}

const TFont &TCanvas::Font() const {
    return d_->font;
}

void TCanvas::SetMaxAdvance(int pixels) {
    d_->maxAdvance = std::max(0, pixels);
}

int TCanvas::MaxAdvance() const {
    return d_->maxAdvance;
}

bool TCanvas::Narrowed(unsigned char byte) const {
    return d_->glyph(byte).Narrowed;
}

int TCanvas::TextWidth(std::string_view s) const {
    int width = 0;
    for (unsigned char byte : s)
        width += d_->glyph(byte).Advance;
    return width;
}

int TCanvas::TextHeight(std::string_view) const {
    if (!d_->glyphs)
        d_->glyphs = GlyphSet::Of(d_->font);
    return d_->glyphs->Height();
}

int TCanvas::Ascent() const {
    if (!d_->glyphs)
        d_->glyphs = GlyphSet::Of(d_->font);
    return d_->glyphs->Ascent();
}

TRect TCanvas::TextInk(std::string_view s) const {
    TRect ink;
    int pen = 0;
    for (unsigned char byte : s) {
        const RenderedGlyph &g = d_->glyph(byte);
        if (g.Ink.Width() > 0 && g.Ink.Height() > 0) {
            const TRect box{g.Ink.Left + pen, g.Ink.Top, g.Ink.Right + pen, g.Ink.Bottom};
            ink = ink.Width() > 0
                      ? TRect{std::min(ink.Left, box.Left), std::min(ink.Top, box.Top),
                              std::max(ink.Right, box.Right), std::max(ink.Bottom, box.Bottom)}
                      : box;
        }
        pen += g.Advance;
    }
    return ink;
}

void TCanvas::TextOut(int x, int y, std::string_view s) {
    const Surface image = d_->surface();
    if (!image)
        return;
    const int width = TextWidth(s), height = d_->glyphs->Height();
    fillArea(image, TRect{x, y, x + width, y + height},
             TBitmap::NativePixel(ColorToRGB(Brush.Color)));
    const std::uint32_t colour = TBitmap::NativePixel(ColorToRGB(d_->font.Color));
    int pen = x;
    for (unsigned char byte : s) {
        const RenderedGlyph &g = d_->glyph(byte);
        if (g.Kept)
            paintGlyph(image, pen, y, g, colour);
        else
            paintGlyph(image, pen, y, d_->fresh(byte), colour);
        pen += g.Advance;
    }
    for (const GlyphLine &line : d_->glyphs->Lines())
        fillArea(image, TRect{x, y + line.Top, x + width, y + line.Top + line.Rows}, colour);
}

namespace {

// Stores rows top to bottom (exclusive) of the width-wide ink mask of g, its text cell's top-left
// at (x, y), in out, which holds those rows: 1 where the glyph covers the pixel or one of lines
// crosses its advance, 0 elsewhere. Ink is where the glyph covers the pixel, whatever the font's
// colour: the colour only paints the preview, so a white or pale colour (a dark desktop's text
// colour) still gives the glyphs. Crisp glyphs are the monochrome bitmap itself, smooth ones any
// coverage left (the coverage below the threshold is already paper).
void inkRows(const RenderedGlyph &g, const std::vector<GlyphLine> &lines, int x, int y, int width,
             int top, int bottom, std::uint8_t *out) {
    std::fill(out, out + static_cast<std::size_t>(width) * (bottom - top), std::uint8_t{0});
    const int x0 = std::max(0, x + g.X), x1 = std::min(width, x + g.X + g.Width);
    const int y0 = std::max(top, y + g.Y), y1 = std::min(bottom, y + g.Y + g.Height);
    for (int py = y0; py < y1; ++py) {
        const std::uint8_t *cov = g.Row(py - y - g.Y);
        std::uint8_t *row = out + static_cast<std::size_t>(py - top) * width;
        if (g.Bits) // full ink or none
            copyBits(cov, x + g.X, x0, x1, row);
        else
            for (int px = x0; px < x1; ++px)
                row[px] = cov[px - x - g.X] != 0;
    }
    // The lines cross the character's advance, as TextOut draws them.
    const int left = std::max(0, x), right = std::min(width, x + g.Advance);
    if (left >= right)
        return;
    for (const GlyphLine &line : lines)
        for (int py = std::max(top, y + line.Top); py < std::min(bottom, y + line.Top + line.Rows);
             ++py)
            std::fill(out + static_cast<std::size_t>(py - top) * width + left,
                      out + static_cast<std::size_t>(py - top) * width + right, std::uint8_t{1});
}

} // namespace

void TCanvas::CharInk(int x, int y, unsigned char byte, std::uint8_t *mask, int width,
                      int height) const {
    if (width <= 0 || height <= 0)
        return;
    RenderedGlyph fresh;
    const RenderedGlyph &g = d_->ink(byte, fresh);
    inkRows(g, d_->glyphs->Lines(), x, y, width, 0, height, mask);
}

void TCanvas::CharInkBands(int x, int y, unsigned char byte, int width, int height,
                           std::size_t bandBytes,
                           const std::function<void(const std::uint8_t *, int)> &take) const {
    if (width <= 0 || height <= 0)
        return;
    RenderedGlyph fresh;
    const RenderedGlyph &g = d_->ink(byte, fresh);
    const int rows = static_cast<int>(
        std::clamp<std::size_t>(bandBytes / static_cast<std::size_t>(width), 1, height));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(width) * rows);
    for (int top = 0; top < height; top += rows) {
        const int count = std::min(rows, height - top);
        inkRows(g, d_->glyphs->Lines(), x, y, width, top, top + count, band.data());
        take(band.data(), count);
    }
}

void TCanvas::FillRect(const TRect &rect) {
    const Surface image = d_->surface();
    if (!image)
        return;
    fillArea(image, rect, TBitmap::NativePixel(ColorToRGB(Brush.Color)));
}

TRect TCanvas::ClipRect() const {
    const Surface image = d_->surface();
    return image ? TRect{0, 0, image.width, image.height} : TRect{};
}

TColor TCanvas::Pixel(int x, int y) const {
    const Surface image = d_->surface();
    if (!image.contains(x, y))
        return -1;
    return TBitmap::ColorOfNative(image.row(y)[x]);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    const Surface image = d_->surface();
    if (!image.contains(x, y))
        return;
    image.row(y)[x] = TBitmap::NativePixel(ColorToRGB(c));
}

TBitmap::TBitmap(int width, int height) : d_(std::make_unique<Impl>()), canvas_(this) {
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return d_->width;
}
int TBitmap::Height() const {
    return d_->height;
}
void TBitmap::SetWidth(int width) {
    SetSize(width, Height());
}
void TBitmap::SetHeight(int height) {
    SetSize(Width(), height);
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0) {
        d_->pixels.reset();
        d_->width = d_->height = 0;
        return;
    }
    // The new pixels first: if they cannot be had (bad_alloc), the bitmap stays as it was.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[count]);
    fillPixels(pixels.get(), count, NativePixel(clWhite));
    d_->pixels = std::move(pixels);
    d_->width = width;
    d_->height = height;
}

std::uint32_t *TBitmap::ScanLine(int y) {
    return d_->surface().row(y);
}

const std::uint32_t *TBitmap::ScanLine(int y) const {
    return d_->surface().row(y);
}

int TBitmap::BytesPerLine() const {
    return d_->width * static_cast<int>(sizeof(std::uint32_t));
}

std::uint32_t TBitmap::NativePixel(TColor rgb) {
    const std::uint32_t v = static_cast<std::uint32_t>(rgb);
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

TColor TBitmap::ColorOfNative(std::uint32_t native) {
    return static_cast<TColor>(((native & 0xFFu) << 16) | (native & 0xFF00u) |
                               ((native >> 16) & 0xFFu));
}
