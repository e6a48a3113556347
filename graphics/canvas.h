// Drawing and measuring surfaces: an off-screen bitmap and the canvas that draws on it.
#pragma once

#include "graphics/color.h"
#include "graphics/font.h"
#include "graphics/rect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

// The fill colour of a canvas: used by FillRect and as the background of TextOut.
struct TBrush {
    TColor Color = clWhite;
};

class TBitmap;

// Measures and draws text, one byte per character read in the font's code page and drawn as the
// face's glyph for that character (no shaping, no kerning). A canvas owned by a bitmap draws on
// it; a free-standing canvas only measures.
class TCanvas {
public:
    // Creates a measuring canvas with no surface.
    TCanvas();
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    // Takes a copy of font, colour included, for all later drawing and measuring.
    void SetFont(const TFont &font);
    const TFont &Font() const;

    // Narrows every character whose advance is wider than pixels to an advance of pixels, for
    // all later drawing and measuring: its outline is scaled horizontally before it is rendered,
    // so it stays as crisp and as high as it was. 0 (the default) narrows nothing.
    void SetMaxAdvance(int pixels);
    int MaxAdvance() const;
    // Returns true when the character byte is drawn narrowed: its own advance is wider than
    // MaxAdvance.
    bool Narrowed(unsigned char byte) const;

    TBrush Brush;

    // Returns the advance width of s in pixels.
    int TextWidth(std::string_view s) const;
    // Returns the height of the font's character cell (ascent plus descent) in pixels.
    int TextHeight(std::string_view s) const;
    // Returns the font's ascent in pixels: the baseline's distance from the cell's top.
    int Ascent() const;
    // Returns the box of every pixel TextOut(0, 0, s) inks, underline and strikeout included,
    // relative to the top-left of the character cell; it may reach left of 0, above 0, below the
    // text height and right of the text width. Empty (all 0) when s draws no ink.
    TRect TextInk(std::string_view s) const;

    // Draws s in the font colour with the top-left of its character cell at (x, y), on a
    // background of the brush colour; pixels outside the surface are dropped.
    void TextOut(int x, int y, std::string_view s);
    // Stores in mask, width x height bytes row-major, 1 for each pixel the glyph of the one
    // character byte (its underline and strikeout included) covers when its text cell's top-left
    // is at (x, y), and 0 for the others: in crisp mode the monochrome bitmap's set pixels, in
    // smooth mode every pixel of any coverage. The font's colour plays no part; needs no surface.
    void CharInk(int x, int y, unsigned char byte, std::uint8_t *mask, int width, int height) const;
    // Hands the mask CharInk stores to take, top to bottom, in bands of whole rows of at most
    // bandBytes (one row at least): take(rows, count) gets count rows of width bytes, valid
    // during the call. The glyph is rendered once, so a huge glyph's mask is never held whole.
    void CharInkBands(int x, int y, unsigned char byte, int width, int height,
                      std::size_t bandBytes,
                      const std::function<void(const std::uint8_t *rows, int count)> &take) const;
    // Paints rect in the brush colour.
    void FillRect(const TRect &rect);
    // Returns the whole surface (empty for a measuring canvas).
    TRect ClipRect() const;

    // Returns the colour of pixel (x, y) as 0x00BBGGRR, or -1 outside the surface.
    TColor Pixel(int x, int y) const;
    // Sets pixel (x, y) to ColorToRGB(c); does nothing outside the surface.
    void SetPixel(int x, int y, TColor c);

private:
    friend class TBitmap;
    explicit TCanvas(TBitmap *owner);
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// An off-screen image of 32 bits per pixel in memory the bitmap owns, rows one after another
// with no padding; a new bitmap is white wherever it is drawn into and its canvas has a solid
// white brush.
class TBitmap {
public:
    TBitmap(int width = 0, int height = 0);
    ~TBitmap();
    TBitmap(const TBitmap &) = delete;
    TBitmap &operator=(const TBitmap &) = delete;

    int Width() const;
    int Height() const;
    // Resizes the bitmap; its content becomes undefined.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    TCanvas &Canvas() { return canvas_; }

    // Returns row y as Width() native pixels (see NativePixel), the rows below it following at
    // BytesPerLine() steps; valid until the next resize, null for an empty bitmap.
    std::uint32_t *ScanLine(int y);
    const std::uint32_t *ScanLine(int y) const;
    // Returns the distance between two rows in bytes.
    int BytesPerLine() const;

    // Returns the native pixel value of a direct colour, as ScanLine rows hold it.
    static std::uint32_t NativePixel(TColor rgb);
    // Returns the direct colour of a native pixel value.
    static TColor ColorOfNative(std::uint32_t native);

private:
    friend class TCanvas;
    struct Impl;
    std::unique_ptr<Impl> d_;
    TCanvas canvas_;
};
