#include "preview.h"

#include <algorithm>

namespace {

// Calls draw(i, x, y) for i = 0 .. count - 1 with the top-left corner (x, y) of glyph i's cell,
// column i mod columns and row i div columns, until a row starts below the picture.
template <class Draw>
void forEachPreviewCell(const TBitmap &bitmap, const CellSize &cell, std::size_t count, Draw draw) {
    const int columns = PreviewColumns(bitmap.Width(), cell);
    if (columns == 0 || cell.Height <= 0)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const int x = cell.Width * static_cast<int>(i % columns);
        const int y = cell.Height * static_cast<int>(i / columns);
        if (y >= bitmap.Height())
            break; // rows below the picture would be cut off entirely
        draw(i, x, y);
    }
}

} // namespace

int PreviewColumns(int width, const CellSize &cell) {
    if (cell.Width <= 0)
        return 0;
    return std::max(1, width / cell.Width);
}

TColor PreviewBackground(TColor color) {
    return InvertColor(color);
}

CellSize RenderPreview(TBitmap &bitmap, const TFont &font, const std::string &chars) {
    TCanvas &canvas = bitmap.Canvas();
    canvas.SetFont(font);
    const TColor background = PreviewBackground(font.Color);
    canvas.Brush.Color = background;
    canvas.FillRect(canvas.ClipRect());

    const CellSize cell = MeasureCell(canvas, chars);
    forEachPreviewCell(bitmap, cell, chars.size(), [&](std::size_t i, int x, int y) {
        canvas.TextOut(x, y, std::string_view(&chars[i], 1));
    });

    // Smoothed edges and any other shade become the full font colour.
    const std::uint32_t back = TBitmap::NativePixel(background) & 0x00FFFFFFu;
    const std::uint32_t ink = TBitmap::NativePixel(ColorToRGB(font.Color));
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint32_t *row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((row[x] & 0x00FFFFFFu) != back)
                row[x] = ink;
    }
    return cell;
}

CellSize drawGdFontPreview(TBitmap &bitmap, const GdFont &font, TColor color) {
    TCanvas &canvas = bitmap.Canvas();
    canvas.Brush.Color = PreviewBackground(color);
    canvas.FillRect(canvas.ClipRect());

    const CellSize cell{font.Header.w, font.Header.h};
    const std::uint32_t ink = TBitmap::NativePixel(ColorToRGB(color));
    const std::size_t cellBytes = static_cast<std::size_t>(cell.Width) * cell.Height;
    const std::size_t count = font.Header.nchars > 0 ? std::size_t(font.Header.nchars) : 0;
    forEachPreviewCell(bitmap, cell, count, [&](std::size_t i, int left, int top) {
        const std::uint8_t *glyph = font.Glyphs.data() + i * cellBytes;
        const int width = std::min(cell.Width, bitmap.Width() - left);
        const int height = std::min(cell.Height, bitmap.Height() - top);
        for (int y = 0; y < height; ++y) {
            std::uint32_t *row = bitmap.ScanLine(top + y) + left;
            const std::uint8_t *bytes = glyph + static_cast<std::size_t>(y) * cell.Width;
            for (int x = 0; x < width; ++x)
                if (bytes[x] != 0)
                    row[x] = ink;
        }
    });
    return cell;
}
