#include "canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>

struct TBitmap::Impl {
    QImage image;
};

struct TCanvas::Impl {
    TBitmap *owner = nullptr;
    TFont font;
    QFont qfont;
    const ByteDecodeTable *decode = nullptr;
    int ascent = 0;
    int height = 0;

    void applyFont() {
        qfont = QFont();
        qfont.setFamily(QString::fromStdString(font.Name()));
        qfont.setPixelSize(std::max(1, font.PixelSize()));
        qfont.setBold(font.Style.Contains(fsBold));
        qfont.setItalic(font.Style.Contains(fsItalic));
        qfont.setUnderline(font.Style.Contains(fsUnderline));
        qfont.setStrikeOut(font.Style.Contains(fsStrikeOut));
        // Characters missing from the face are drawn as the face's own missing-glyph shape, not
        // borrowed from another font, which would mix designs and widen the cell.
        qfont.setStyleStrategy(QFont::StyleStrategy(
            (font.Smooth ? QFont::PreferAntialias : QFont::NoAntialias) | QFont::NoFontMerging));
        qfont.setKerning(false);
        const QFontMetrics metrics(qfont);
        // A font of height 0 has no pixels at all.
        ascent = font.PixelSize() == 0 ? 0 : metrics.ascent();
        height = font.PixelSize() == 0 ? 0 : metrics.height();
        decode = &DecodeTableOf(font.EffectiveCodePage());
    }

    QString toText(std::string_view s) const {
        QString text;
        text.reserve(static_cast<int>(s.size()));
        for (unsigned char byte : s) {
            const char32_t cp = (*decode)[byte];
            text.append(QString::fromUcs4(&cp, 1));
        }
        return text;
    }

    int widthOf(const QString &text) const {
        return height == 0 ? 0 : QFontMetrics(qfont).horizontalAdvance(text);
    }

    QImage *surface() const { return owner ? &owner->d_->image : nullptr; }
};

TCanvas::TCanvas() : TCanvas(nullptr) {}

TCanvas::TCanvas(TBitmap *owner) : d_(std::make_unique<Impl>()) {
    d_->owner = owner;
    d_->applyFont();
}

TCanvas::~TCanvas() = default;

void TCanvas::SetFont(const TFont &font) {
    d_->font = font;
    d_->applyFont();
}

const TFont &TCanvas::Font() const {
    return d_->font;
}

int TCanvas::TextWidth(std::string_view s) const {
    return d_->widthOf(d_->toText(s));
}

int TCanvas::TextHeight(std::string_view) const {
    return d_->height;
}

int TCanvas::Ascent() const {
    return d_->ascent;
}

void TCanvas::TextOut(int x, int y, std::string_view s) {
    QImage *image = d_->surface();
    if (!image || image->isNull())
        return;
    const QString text = d_->toText(s);
    QPainter painter(image);
    painter.fillRect(QRect(x, y, d_->widthOf(text), d_->height),
                     QColor(QRgb(TBitmap::NativePixel(ColorToRGB(Brush.Color)))));
    if (d_->height == 0)
        return;
    painter.setRenderHint(QPainter::TextAntialiasing, d_->font.Smooth);
    painter.setPen(QColor(QRgb(TBitmap::NativePixel(ColorToRGB(d_->font.Color)))));
    painter.setFont(d_->qfont);
    painter.drawText(QPoint(x, y + d_->ascent), text);
}

void TCanvas::FillRect(const TRect &rect) {
    QImage *image = d_->surface();
    if (!image || image->isNull())
        return;
    const QRect area =
        QRect(rect.Left, rect.Top, rect.Width(), rect.Height()).intersected(image->rect());
    const std::uint32_t value = TBitmap::NativePixel(ColorToRGB(Brush.Color));
    if (area == image->rect()) {
        image->fill(value); // the common case, done with the platform's fast fill
        return;
    }
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(image->scanLine(y));
        std::fill(row + area.left(), row + area.left() + area.width(), value);
    }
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
