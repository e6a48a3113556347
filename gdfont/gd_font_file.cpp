// A GD font file, as GD's loaders read it (all integers 32-bit little-endian):
//
//   offset  size            field    value
//   0       4               nchars   224, the number of glyphs
//   4       4               offset   32, the code of the first glyph
//   8       4               w        cell width in pixels
//   12      4               h        cell height in pixels
//   16      nchars * w * h  glyphs   codes 32..255 in order, each h rows of w bytes from the
//                                    top-left, 1 for ink and 0 for background
//
// Nothing follows the last glyph; GD's stricter loaders refuse a file of any other length.
#include "gd_font_file.h"

#include "atomic_file.h"
#include "gd_font_error.h"

#include <algorithm>

TFont DesignFont(int pixelsPerInch) {
    TFont font;
    font.PixelsPerInch = pixelsPerInch;
    font.SetName("MS Sans Serif");
    font.SetHeight(-13); // fixed in pixels: the size in points follows the screen
    font.Style = {fsBold};
    font.Color = clWindowText;
    font.Charset = DEFAULT_CHARSET;
    return font;
}

std::string GdCharacterSet() {
    std::string chars;
    for (int code = kGdFirstCode; code < kGdFirstCode + kGdGlyphCount; ++code)
        chars += static_cast<char>(code);
    return chars;
}

CellSize MeasureCell(const TCanvas &canvas, const std::string &chars) {
    const std::string nul(1, '\0');
    CellSize cell{canvas.TextWidth(nul), canvas.TextHeight(nul)};
    for (char ch : chars)
        cell.Height = std::max(cell.Height, canvas.TextHeight(std::string_view(&ch, 1)));
    for (char ch : chars)
        cell.Width = std::max(cell.Width, canvas.TextWidth(std::string_view(&ch, 1)));
    return cell;
}

void RasterizeGlyph(TBitmap &work, unsigned char ch, GlyphCell &cell) {
    TCanvas &canvas = work.Canvas();
    canvas.FillRect(canvas.ClipRect());
    const char text = static_cast<char>(ch);
    canvas.TextOut(0, 0, std::string_view(&text, 1));
    const int w = work.Width(), h = work.Height();
    const std::uint32_t white = TBitmap::NativePixel(clWhite) & 0x00FFFFFFu;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t *row = work.ScanLine(y);
        std::uint8_t *out = cell.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x)
            out[x] = (row[x] & 0x00FFFFFFu) != white;
    }
}

std::int64_t GdFontFileSize(const CellSize &cell) {
    return 16 + std::int64_t{kGdGlyphCount} * cell.Width * cell.Height;
}

namespace {

void putInt32(std::uint8_t *out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

CellSize measureFont(const TFont &font) {
    TCanvas canvas;
    canvas.SetFont(font);
    return MeasureCell(canvas);
}

void writeGlyphs(const GdByteSink &sink, const TFont &font, const CellSize &cell,
                 const std::function<void()> &afterEachGlyph) {
    std::uint8_t header[16];
    putInt32(header + 0, kGdGlyphCount);
    putInt32(header + 4, kGdFirstCode);
    putInt32(header + 8, cell.Width);
    putInt32(header + 12, cell.Height);
    sink(header, sizeof header);

    TBitmap work(cell.Width, cell.Height);
    work.Canvas().SetFont(font);
    GlyphCell buffer(static_cast<std::size_t>(cell.Width) * cell.Height);
    for (char ch : GdCharacterSet()) {
        if (!buffer.empty()) {
            RasterizeGlyph(work, static_cast<unsigned char>(ch), buffer);
            sink(buffer.data(), buffer.size());
        }
        if (afterEachGlyph)
            afterEachGlyph();
    }
}

} // namespace

void WriteGdFont(const GdByteSink &sink, const TFont &font,
                 const std::function<void()> &afterEachGlyph) {
    writeGlyphs(sink, font, measureFont(font), afterEachGlyph);
}

void WriteGdFontFile(const std::string &fileName, const TFont &font,
                     const std::function<void()> &afterEachGlyph) {
    const CellSize cell = measureFont(font);
    const std::int64_t data = GdFontFileSize(cell) - 16;
    if (data > kGdMaxDataBytes)
        throw GdFontError("Cannot write \"" + fileName + "\": a cell of " +
                          std::to_string(cell.Width) + " x " + std::to_string(cell.Height) +
                          " pixels needs " + std::to_string(data) +
                          " bytes of glyphs, more than GD can load (2,147,483,647)");
    AtomicFile file(fileName);
    writeGlyphs([&file](const void *p, std::size_t n) { file.Write(p, n); }, font, cell,
                afterEachGlyph);
    file.Commit();
}
