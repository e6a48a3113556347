#include "preview.h"

#include <algorithm>

int PreviewColumns(int width, const CellSize &cell) {
    if (cell.Width <= 0)
        return 0;
    return std::max(1, width / cell.Width);
}

CellSize RenderPreview(TBitmap &bitmap, const TFont &font, const std::string &chars) {
    TCanvas &canvas = bitmap.Canvas();
    canvas.SetFont(font);
    const TColor background = InvertColor(font.Color);
    canvas.Brush.Color = background;
    canvas.FillRect(canvas.ClipRect());

    const CellSize cell = MeasureCell(canvas, chars);
    const int columns = PreviewColumns(bitmap.Width(), cell);
    if (columns == 0 || cell.Height <= 0)
        return cell;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int x = cell.Width * static_cast<int>(i % columns);
        const int y = cell.Height * static_cast<int>(i / columns);
        if (y >= bitmap.Height())
            break; // rows below the picture would be cut off entirely
        canvas.TextOut(x, y, std::string_view(&chars[i], 1));
    }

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
