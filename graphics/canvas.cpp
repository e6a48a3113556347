#include "canvas.h"

#include "glyph_set.h"

#include <QImage>

#include <algorithm>

struct TBitmap::Impl {
    QImage image;
};

struct TCanvas::Impl {
    TBitmap *owner = nullptr;
    TFont font;
    std::shared_ptr<GlyphSet> glyphs;

    QImage *surface() const { return owner ? &owner->d_->image : nullptr; }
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
void paintGlyph(QImage &image, int x, int y, const RenderedGlyph &g, std::uint32_t colour) {
    const int x0 = std::max(0, x + g.X), x1 = std::min(image.width(), x + g.X + g.Width);
    const int y0 = std::max(0, y + g.Y), y1 = std::min(image.height(), y + g.Y + g.Height);
    for (int py = y0; py < y1; ++py) {
        auto *row = reinterpret_cast<std::uint32_t *>(image.scanLine(py));
        const std::uint8_t *cov = g.Coverage.data() +
                                  static_cast<std::size_t>(py - y - g.Y) * g.Width +
                                  static_cast<std::size_t>(x0 - x - g.X);
        for (int px = x0; px < x1; ++px) {
            const unsigned a = cov[px - x0];
            if (a == 255)
                row[px] = colour;
            else if (a != 0)
                row[px] = blend(row[px], colour, a);
        }
    }
}

void fillArea(QImage &image, const QRect &rect, std::uint32_t value) {
    const QRect area = rect.intersected(image.rect());
    if (area == image.rect()) {
        image.fill(value); // the common case, done with the platform's fast fill
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(image.scanLine(y));
        std::fill(row + area.left(), row + area.left() + area.width(), value);
    }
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

int TCanvas::TextWidth(std::string_view s) const {
    if (!d_->glyphs)
        d_->glyphs = GlyphSet::Of(d_->font);
    int width = 0;
    for (unsigned char byte : s)
        width += d_->glyphs->Glyph(byte).Advance;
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
    if (!d_->glyphs)
        d_->glyphs = GlyphSet::Of(d_->font);
    TRect ink;
    int pen = 0;
    for (unsigned char byte : s) {
        const RenderedGlyph &g = d_->glyphs->Glyph(byte);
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
    QImage *image = d_->surface();
    if (!image || image->isNull())
        return;
    const int width = TextWidth(s), height = d_->glyphs->Height();
    fillArea(*image, QRect(x, y, width, height), TBitmap::NativePixel(ColorToRGB(Brush.Color)));
    const std::uint32_t colour = TBitmap::NativePixel(ColorToRGB(d_->font.Color));
    int pen = x;
    for (unsigned char byte : s) {
        const RenderedGlyph &g = d_->glyphs->Glyph(byte);
        if (g.Kept)
            paintGlyph(*image, pen, y, g, colour);
        else
            paintGlyph(*image, pen, y, d_->glyphs->Render(byte), colour);
        pen += g.Advance;
    }
    for (const GlyphLine &line : d_->glyphs->Lines())
        fillArea(*image, QRect(x, y + line.Top, width, line.Rows), colour);
}

void TCanvas::FillRect(const TRect &rect) {
    QImage *image = d_->surface();
    if (!image || image->isNull())
        return;
    fillArea(*image, QRect(rect.Left, rect.Top, rect.Width(), rect.Height()),
             TBitmap::NativePixel(ColorToRGB(Brush.Color)));
}

TRect TCanvas::ClipRect() const {
    const QImage *image = d_->surface();
    return image ? TRect{0, 0, image->width(), image->height()} : TRect{};
}

TColor TCanvas::Pixel(int x, int y) const {
    const QImage *image = d_->surface();
    if (!image || !image->valid(x, y))
        return -1;
    return TBitmap::ColorOfNative(
        reinterpret_cast<const std::uint32_t *>(image->constScanLine(y))[x]);
}

void TCanvas::SetPixel(int x, int y, TColor c) {
    QImage *image = d_->surface();
    if (!image || !image->valid(x, y))
        return;
    reinterpret_cast<std::uint32_t *>(image->scanLine(y))[x] = TBitmap::NativePixel(ColorToRGB(c));
}

TBitmap::TBitmap(int width, int height) : d_(std::make_unique<Impl>()), canvas_(this) {
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const {
    return d_->image.width();
}
int TBitmap::Height() const {
    return d_->image.height();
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
        d_->image = QImage();
        return;
    }
    d_->image = QImage(width, height, QImage::Format_RGB32);
    if (d_->image.isNull())
        throw std::bad_alloc();
    d_->image.fill(Qt::white);
}

std::uint32_t *TBitmap::ScanLine(int y) {
    return reinterpret_cast<std::uint32_t *>(d_->image.scanLine(y));
}

const std::uint32_t *TBitmap::ScanLine(int y) const {
    return reinterpret_cast<const std::uint32_t *>(d_->image.constScanLine(y));
}

int TBitmap::BytesPerLine() const {
    return static_cast<int>(d_->image.bytesPerLine());
}

std::uint32_t TBitmap::NativePixel(TColor rgb) {
    const std::uint32_t v = static_cast<std::uint32_t>(rgb);
    return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

TColor TBitmap::ColorOfNative(std::uint32_t native) {
    return static_cast<TColor>(((native & 0xFFu) << 16) | (native & 0xFF00u) |
                               ((native >> 16) & 0xFFu));
}
