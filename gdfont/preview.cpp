#include "preview.h"

#include <algorithm>

int PreviewColumns(int width, const CellSize &cell) {
    if (cell.Width <= 0)
        return 0;
    return std::max(1, width / cell.Width);
}

namespace {

// Copies cell to (left, top) of bitmap, clipped to the bitmap, with every pixel that is not the
// background turned into ink: smoothed edges and any other shade become the full font colour.
void copyCell(TBitmap &cell, TBitmap &bitmap, int left, int top, std::uint32_t back,
              std::uint32_t ink) {
    const int w = std::min(cell.Width(), bitmap.Width() - left);
    const int h = std::min(cell.Height(), bitmap.Height() - top);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t *from = cell.ScanLine(y);
        std::uint32_t *to = bitmap.ScanLine(top + y) + left;
        for (int x = 0; x < w; ++x)
            to[x] = (from[x] & 0x00FFFFFFu) == back ? from[x] : ink;
    }
}

} // namespace

CellSize RenderPreview(TBitmap &bitmap, const TFont &font, const std::string &chars,
                       CellMode mode) {
    TCanvas &canvas = bitmap.Canvas();
    canvas.SetFont(font);
    const TColor background = InvertColor(font.Color);
    canvas.Brush.Color = background;
    canvas.FillRect(canvas.ClipRect());

    const CellLayout layout = LayoutCell(canvas, mode, chars);
    const CellSize cell = layout.Size;
    const int columns = PreviewColumns(bitmap.Width(), cell);
    if (columns == 0 || cell.Height <= 0)
        return cell;
    // Each glyph is drawn alone into a cell of the file's size, so the preview cuts it exactly
    // where the file does.
    TBitmap work(cell.Width, cell.Height);
    work.Canvas().SetFont(font);
    work.Canvas().Brush.Color = background;
    const std::uint32_t back = TBitmap::NativePixel(background) & 0x00FFFFFFu;
    const std::uint32_t ink = TBitmap::NativePixel(ColorToRGB(font.Color));
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int x = cell.Width * static_cast<int>(i % columns);
        const int y = cell.Height * static_cast<int>(i / columns);
        if (y >= bitmap.Height())
            break; // rows below the picture would be cut off entirely
        work.Canvas().FillRect(work.Canvas().ClipRect());
        work.Canvas().TextOut(layout.X, layout.Y, std::string_view(&chars[i], 1));
        copyCell(work, bitmap, x, y, back, ink);
    }
    return cell;
}
