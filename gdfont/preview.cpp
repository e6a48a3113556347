#include "gdfont/preview.h"

#include "gdfont/gd_font_sample.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The smallest contrast at which glyph shapes are told apart from their background.
constexpr double kMinContrast = 3.0;

// The largest side a preview picture is planned with, in pixels; far beyond any font's.
constexpr std::int64_t kMaxPlan = 1 << 27;

} // namespace

TColor PreviewBackground(TColor color) {
    const TColor ink = ColorToRGB(color);
    const TColor inverse = InvertColor(ink);
    if (ContrastRatio(ink, inverse) >= kMinContrast)
        return inverse;
    return ContrastRatio(ink, clBlack) >= ContrastRatio(ink, clWhite) ? clBlack : clWhite;
}

namespace {

// Calls draw(i, x, y) for each glyph i = 0 .. count - 1 whose cell shows in bitmap, with the
// top-left corner (x, y) of its cell in the bitmap: column i mod columns and row i div columns,
// less origin (the point of the whole picture the bitmap's top-left shows). With columns above 0
// that many columns are used instead of those that fit.
template <class Draw>
void forEachPreviewCell(const TBitmap &bitmap, const CellSize &cell, std::size_t count, int columns,
                        const PreviewOrigin &origin, Draw draw) {
    if (columns <= 0 || cell.Width <= 0)
        columns = PreviewColumns(bitmap.Width(), cell);
    if (columns == 0 || cell.Height <= 0)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        const int x = cell.Width * static_cast<int>(i % columns) - origin.X;
        const int y = cell.Height * static_cast<int>(i / columns) - origin.Y;
        if (y >= bitmap.Height())
            break; // rows below the picture would be cut off entirely
        if (x + cell.Width > 0 && x < bitmap.Width() && y + cell.Height > 0)
            draw(i, x, y);
    }
}

} // namespace

int PreviewColumns(int width, const CellSize &cell) {
    if (cell.Width <= 0)
        return 0;
    return std::max(1, width / cell.Width);
}

namespace {

// Paints count rows of a glyph's mask, cell.Width bytes each and 1 for ink, as rows first to
// first + count - 1 of its cell at (left, top) of bitmap, clipped to the bitmap: ink pixels in
// ink, the others in back.
void paintRows(const std::uint8_t *rows, int first, int count, const CellSize &cell,
               TBitmap &bitmap, int left, int top, std::uint32_t back, std::uint32_t ink) {
    const int x0 = std::max(0, -left), w = std::min(cell.Width, bitmap.Width() - left);
    const int y0 = std::max(first, -top), y1 = std::min(first + count, bitmap.Height() - top);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t *from = rows + static_cast<std::size_t>(y - first) * cell.Width;
        std::uint32_t *to = bitmap.ScanLine(top + y) + left;
        for (int x = x0; x < w; ++x)
            to[x] = from[x] ? ink : back;
    }
}

} // namespace

CellSize PreviewCell(const TFont &font, const std::string &chars, const CellChoice &cell) {
    TBitmap bitmap(0, 0);
    bitmap.Canvas().SetFont(font);
    return LayoutCell(bitmap.Canvas(), cell, chars).Size;
}

CellSize RenderPreview(TBitmap &bitmap, const TFont &font, const std::string &chars,
                       const CellChoice &choice, int columns, const PreviewOrigin &origin) {
    TCanvas &canvas = bitmap.Canvas();
    canvas.SetFont(font);
    const TColor background = PreviewBackground(font.Color);
    canvas.Brush.Color = background;
    canvas.FillRect(canvas.ClipRect());

    const CellLayout layout = LayoutCell(canvas, choice, chars);
    const CellSize cell = layout.Size;
    // Each glyph is the file's own ink, cut at the file's cell and narrowed where the file
    // narrows it, so the preview shows exactly the pixels the file holds, whatever the colour.
    const std::uint32_t back = TBitmap::NativePixel(background);
    const std::uint32_t ink = TBitmap::NativePixel(ColorToRGB(font.Color));
    forEachPreviewCell(
        bitmap, cell, chars.size(), columns, origin, [&](std::size_t i, int x, int y) {
            const auto byte = static_cast<unsigned char>(chars[i]);
            canvas.SetMaxAdvance(layout.Narrow[byte]);
            int first = 0;
            RasterizeGlyph(canvas, byte, cell, layout.X + layout.Shift[byte], layout.Y,
                           [&](const std::uint8_t *rows, int count) {
                               paintRows(rows, first, count, cell, bitmap, x, y, back, ink);
                               first += count;
                           });
        });
    return cell;
}

CellSize DrawGdFontPreview(TBitmap &bitmap, const GdFont &font, TColor color, int columns,
                           const PreviewOrigin &origin) {
    TCanvas &canvas = bitmap.Canvas();
    canvas.Brush.Color = PreviewBackground(color);
    canvas.FillRect(canvas.ClipRect());

    const CellSize cell{font.Header.w, font.Header.h};
    const std::uint32_t ink = TBitmap::NativePixel(ColorToRGB(color));
    const std::size_t cellBytes = static_cast<std::size_t>(cell.Width) * cell.Height;
    const std::size_t count = font.Header.nchars > 0 ? std::size_t(font.Header.nchars) : 0;
    forEachPreviewCell(bitmap, cell, count, columns, origin, [&](std::size_t i, int left, int top) {
        const std::uint8_t *glyph = font.Glyphs.data() + i * cellBytes;
        const int x0 = std::max(0, -left), y0 = std::max(0, -top);
        const int width = std::min(cell.Width, bitmap.Width() - left);
        const int height = std::min(cell.Height, bitmap.Height() - top);
        for (int y = y0; y < height; ++y) {
            std::uint32_t *row = bitmap.ScanLine(top + y) + left;
            const std::uint8_t *bytes = glyph + static_cast<std::size_t>(y) * cell.Width;
            for (int x = x0; x < width; ++x)
                if (bytes[x] != 0)
                    row[x] = ink;
        }
    });
    return cell;
}

PreviewPlan PlanPreview(const CellSize &cell, int count, int sampleLength, int roomWidth,
                        int roomHeight) {
    PreviewPlan plan;
    plan.Columns = PreviewColumns(roomWidth, cell);
    std::int64_t width = 0, height = 0;
    if (plan.Columns > 0 && cell.Height > 0) {
        const std::int64_t rows = (count + plan.Columns - 1) / plan.Columns;
        plan.RowsHeight = static_cast<int>(std::min<std::int64_t>(rows * cell.Height, kMaxPlan));
        width = std::int64_t{plan.Columns} * cell.Width;
        if (sampleLength > 0) {
            plan.RowsTop = static_cast<int>(std::min<std::int64_t>(
                std::int64_t{cell.Height} + std::max(1, cell.Height / 2), kMaxPlan));
            width = std::max(width, std::int64_t{sampleLength} * cell.Width);
        }
        height = std::int64_t{plan.RowsTop} + plan.RowsHeight;
    }
    plan.Width = static_cast<int>(
        std::min<std::int64_t>(std::max<std::int64_t>(roomWidth, width), kMaxPlan));
    plan.Height = static_cast<int>(
        std::min<std::int64_t>(std::max<std::int64_t>(roomHeight, height), kMaxPlan));
    return plan;
}

double FitPreview(const CellSize &cell, int count, int sampleLength, int viewWidth, int viewHeight,
                  double leastScale) {
    double best = leastScale;
    if (cell.Width <= 0 || cell.Height <= 0 || viewWidth <= 0 || viewHeight <= 0)
        return std::max(best, std::min(1.0, leastScale));
    for (int columns = 1; columns <= std::max(1, count); ++columns) {
        const PreviewPlan plan = PlanPreview(cell, count, sampleLength, columns * cell.Width, 0);
        const double scale = std::min(
            {1.0, double(viewWidth) / plan.Width, double(viewHeight) / std::max(1, plan.Height)});
        best = std::max(best, scale);
    }
    return std::min(1.0, best);
}

GdSampleText EncodeSampleText(const std::u32string &text, const std::string &codePage) {
    ByteDecodeTable table{};
    try {
        table = DecodeTableOf(codePage);
    } catch (const std::invalid_argument &) {
        for (int b = 0; b < 128; ++b)
            table[b] = static_cast<char32_t>(b);
    }
    GdSampleText sample;
    for (const char32_t c : text) {
        int found = -1;
        for (int b = 32; b < 256 && found < 0; ++b)
            if (table[b] == c)
                found = b;
        for (int b = 1; b < 32 && found < 0; ++b)
            if (table[b] == c)
                found = b;
        if (found < 0) {
            sample.MissingAt.push_back(sample.Bytes.size());
            sample.Missing.push_back(c);
            found = 1;
        }
        sample.Bytes.push_back(static_cast<char>(found));
    }
    return sample;
}

void DrawSampleLine(TBitmap &bitmap, int top, const GdFont &font, const GdSampleText &sample,
                    TColor color, const PreviewOrigin &origin) {
    const int w = font.Header.w, h = font.Header.h;
    // GD stops at a NUL byte.
    const std::string_view text = std::string_view(sample.Bytes).substr(0, sample.Bytes.find('\0'));
    const std::int64_t cellTop = std::int64_t{top} - origin.Y;
    if (text.empty() || w <= 0 || h <= 0 || cellTop >= bitmap.Height() || cellTop + h <= 0 ||
        bitmap.Width() <= 0)
        return;
    std::vector<bool> missing(text.size(), false);
    for (const std::size_t at : sample.MissingAt)
        if (at < text.size())
            missing[at] = true;
    const std::uint32_t ink = TBitmap::NativePixel(ColorToRGB(color));
    // Each character takes one cell whatever it is, so only the cells and rows that show in the
    // bitmap are visited: a cell larger than any picture costs no more than the bitmap.
    const int y0 = static_cast<int>(std::max<std::int64_t>(0, cellTop));
    const int y1 = static_cast<int>(std::min<std::int64_t>(bitmap.Height(), cellTop + h));
    const std::size_t first = std::min<std::size_t>(text.size(), std::max(0, origin.X) / w);
    const std::size_t last = std::min<std::size_t>(
        text.size(), (std::int64_t{std::max(0, origin.X)} + bitmap.Width() - 1) / w + 1);
    for (std::size_t i = first; i < last; ++i) {
        const std::int64_t left = static_cast<std::int64_t>(i) * w - origin.X;
        const int x0 = static_cast<int>(std::max<std::int64_t>(0, left));
        const int x1 = static_cast<int>(std::min<std::int64_t>(bitmap.Width(), left + w));
        const int code = static_cast<unsigned char>(text[i]);
        // GD skips a code the font lacks but still advances; a character the code page lacks
        // is framed, so the gap in the text is seen for what it is.
        if (!missing[i] && !font.HasCode(code))
            continue;
        for (int y = y0; y < y1; ++y) {
            const int cy = static_cast<int>(y - cellTop);
            std::uint32_t *row = bitmap.ScanLine(y);
            for (int x = x0; x < x1; ++x) {
                const int cx = static_cast<int>(x - left);
                const bool on = missing[i] ? cx == 0 || cx == w - 1 || cy == 0 || cy == h - 1
                                           : font.Ink(code, cx, cy);
                if (on)
                    row[x] = ink;
            }
        }
    }
}
