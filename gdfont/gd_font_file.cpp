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

const char *CellModeName(CellMode mode) {
    switch (mode) {
    case CellMode::Tight:
        return "tight";
    case CellMode::Metrics:
        return "metrics";
    default:
        return "whole";
    }
}

bool CellModeNamed(const std::string &name, CellMode &mode) {
    for (CellMode m : {CellMode::Whole, CellMode::Tight, CellMode::Metrics})
        if (name == CellModeName(m)) {
            mode = m;
            return true;
        }
    return false;
}

CellLayout LayoutCell(const TCanvas &canvas, CellMode mode, const std::string &chars) {
    if (mode == CellMode::Metrics)
        return {MeasureCell(canvas, chars), 0, 0};
    TRect ink;
    for (char ch : chars) {
        const TRect box = canvas.TextInk(std::string_view(&ch, 1));
        if (box.Width() <= 0 || box.Height() <= 0)
            continue;
        ink = ink.Width() > 0
                  ? TRect{std::min(ink.Left, box.Left), std::min(ink.Top, box.Top),
                          std::max(ink.Right, box.Right), std::max(ink.Bottom, box.Bottom)}
                  : box;
    }
    const CellSize metrics = MeasureCell(canvas, chars); // the glyphs are rendered by now
    if (ink.Width() <= 0)                                // nothing draws ink: nothing to hold
        return mode == CellMode::Tight
                   ? CellLayout{{std::min(1, metrics.Width), std::min(1, metrics.Height)}, 0, 0}
                   : CellLayout{metrics, 0, 0};
    if (mode == CellMode::Tight)
        return {{ink.Width(), ink.Height()}, -ink.Left, -ink.Top};
    // The pen moves right by the ink left of it, the baseline down by the ink above the cell,
    // and the cell grows where ink passes its right or bottom edge.
    const int left = std::max(0, -ink.Left), top = std::max(0, -ink.Top);
    return {{left + std::max(metrics.Width, ink.Right), top + std::max(metrics.Height, ink.Bottom)},
            left,
            top};
}

void RasterizeGlyph(const TCanvas &canvas, unsigned char ch, GlyphCell &cell, const CellSize &size,
                    int x, int y) {
    cell.resize(static_cast<std::size_t>(std::max(0, size.Width)) * std::max(0, size.Height));
    canvas.CharInk(x, y, ch, cell.data(), size.Width, size.Height);
}

void RequireGdLoadable(const std::filesystem::path &fileName, const GdFontHeader &header) {
    if (ExceedsGdLimit(header))
        throw GdFontError(fileio::CannotWriteMessage(fileName, GdSizeLimitProblem(header)));
}

std::int64_t GdFontFileSize(const CellSize &cell) {
    return static_cast<std::int64_t>(kGdHeaderBytes) +
           std::int64_t{kGdGlyphCount} * cell.Width * cell.Height;
}

namespace {

CellLayout layoutOf(const TFont &font, CellMode mode) {
    TCanvas canvas;
    canvas.SetFont(font);
    return LayoutCell(canvas, mode);
}

void writeGlyphs(const GdByteSink &sink, const TFont &font, const CellLayout &layout,
                 const std::function<void()> &afterEachGlyph) {
    const CellSize &cell = layout.Size;
    std::uint8_t header[kGdHeaderBytes];
    EncodeGdFontHeader({kGdGlyphCount, kGdFirstCode, cell.Width, cell.Height}, header);
    sink(header, sizeof header);

    TCanvas canvas;
    canvas.SetFont(font);
    GlyphCell buffer;
    for (char ch : GdCharacterSet()) {
        RasterizeGlyph(canvas, static_cast<unsigned char>(ch), buffer, cell, layout.X, layout.Y);
        if (!buffer.empty())
            sink(buffer.data(), buffer.size());
        if (afterEachGlyph)
            afterEachGlyph();
    }
}

} // namespace

CellSize WriteGdFont(const GdByteSink &sink, const TFont &font,
                     const std::function<void()> &afterEachGlyph, CellMode mode) {
    const CellLayout layout = layoutOf(font, mode);
    writeGlyphs(sink, font, layout, afterEachGlyph);
    return layout.Size;
}

PreparedGdFontFile PrepareGdFontFile(const std::filesystem::path &fileName, const TFont &font,
                                     const std::function<void()> &afterEachGlyph, CellMode mode) {
    const CellLayout layout = layoutOf(font, mode);
    const CellSize &cell = layout.Size;
    RequireGdLoadable(fileName, {kGdGlyphCount, kGdFirstCode, cell.Width, cell.Height});
    fileio::PendingFile file(fileName);
    writeGlyphs([&file](const void *p, std::size_t n) { file.Write(p, n); }, font, layout,
                afterEachGlyph);
    file.Finish();
    return {std::move(file), cell};
}

CellSize WriteGdFontFile(const std::filesystem::path &fileName, const TFont &font,
                         const std::function<void()> &afterEachGlyph, CellMode mode) {
    PreparedGdFontFile prepared = PrepareGdFontFile(fileName, font, afterEachGlyph, mode);
    prepared.File.Commit();
    return prepared.Cell;
}
