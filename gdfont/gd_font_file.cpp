// A GD font file, as GD's loaders read it (all integers 32-bit little-endian):
//
//   offset  size            field    value
//   0       4               nchars   the number of glyphs (224 by default)
//   4       4               offset   the code of the first glyph (32 by default)
//   8       4               w        cell width in pixels
//   12      4               h        cell height in pixels
//   16      nchars * w * h  glyphs   codes offset..offset+nchars-1 (32..255) in order, each h
//                                    rows of w bytes from the top-left, 1 for ink and 0 for
//                                    background
//
// Nothing follows the last glyph; GD's stricter loaders refuse a file of any other length.
#include "gdfont/gd_font_file.h"

#include "gdfont/gd_font_error.h"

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

std::string GdCharacterSet(const GdCodeRange &codes) {
    std::string chars;
    for (int code = std::max(0, codes.First); code <= std::min(255, codes.Last); ++code)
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
    case CellMode::Even:
        return "even";
    default:
        return "whole";
    }
}

bool CellModeNamed(const std::string &name, CellMode &mode) {
    for (CellMode m : {CellMode::Whole, CellMode::Tight, CellMode::Metrics, CellMode::Even})
        if (name == CellModeName(m)) {
            mode = m;
            return true;
        }
    return false;
}

int EvenCellWidth(const TCanvas &canvas) {
    int sum = 0, count = 0;
    for (const char *range : {"az", "09"})
        for (char ch = range[0]; ch <= range[1]; ++ch)
            if (const int advance = canvas.TextWidth(std::string_view(&ch, 1)); advance > 0) {
                sum += advance;
                ++count;
            }
    if (count == 0)
        return std::max(1, MeasureCell(canvas).Width);
    return std::max(1, (2 * sum + count) / (2 * count));
}

namespace {

// Returns a / 2 rounded down, for negative a too.
int halfDown(int a) {
    return a >= 0 ? a / 2 : -((1 - a) / 2);
}

CellLayout wholeOrTight(const TCanvas &canvas, CellMode mode, const std::string &chars) {
    TRect ink;
    for (char ch : chars)
        ink = Unite(ink, canvas.TextInk(std::string_view(&ch, 1)));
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

// The Even layout for a typical width of width pixels.
CellLayout even(const TCanvas &canvas, int width, const std::string &chars) {
    TCanvas narrow;
    narrow.SetFont(canvas.Font());
    struct Placed {
        unsigned char byte;
        int narrowTo; // the advance it is narrowed to, 0 for none
        int advance;
        TRect ink;
    };
    std::vector<Placed> placed;
    TRect ink;
    bool fixedPitch = true;
    for (char ch : chars) {
        const std::string_view one(&ch, 1);
        const auto byte = static_cast<unsigned char>(ch);
        narrow.SetMaxAdvance(width);
        Placed p{byte, narrow.Narrowed(byte) ? width : 0, narrow.TextWidth(one),
                 narrow.TextInk(one)};
        fixedPitch = fixedPitch && p.narrowTo == 0 && (p.advance == 0 || p.advance == width);
        // Ink wider than the cell (past a narrowed advance, a slanted overhang) narrows the
        // character further, until it fits; each step narrows the advance by a pixel at least.
        // A bitmap glyph has no outline to narrow: the cell grows to hold it instead.
        while (p.ink.Width() > width && p.advance > 1) {
            const int narrowTo =
                std::max(1, std::min(p.advance - 1, p.advance * width / p.ink.Width()));
            narrow.SetMaxAdvance(narrowTo);
            if (!narrow.Narrowed(byte))
                break;
            p.narrowTo = narrowTo;
            p.ink = narrow.TextInk(one);
            p.advance = narrow.TextWidth(one);
        }
        placed.push_back(p);
        ink = Unite(ink, p.ink);
    }
    // A face whose characters all have the typical width (or none) needs no centring and no
    // narrowing: its even cell is its whole cell, byte for byte.
    if (fixedPitch)
        return wholeOrTight(canvas, CellMode::Whole, chars);
    // Each character's advance is centred in the cell; where that would put ink outside it, the
    // character moves just enough to keep it. The cell is the typical width, wider only for a
    // glyph that cannot be narrowed (a bitmap font's): nothing is cut.
    int cellWidth = width;
    for (const Placed &p : placed)
        cellWidth = std::max(cellWidth, p.ink.Width());
    CellLayout layout;
    const int top = ink.Height() > 0 ? std::max(0, -ink.Top) : 0;
    const int height = MeasureCell(canvas, chars).Height;
    layout.Size = {cellWidth, top + std::max(height, ink.Height() > 0 ? ink.Bottom : 0)};
    layout.Y = top;
    for (const Placed &p : placed) {
        int x = halfDown(cellWidth - p.advance);
        if (p.ink.Width() > 0)
            x = std::max(-p.ink.Left, std::min(x, cellWidth - p.ink.Right));
        layout.Shift[p.byte] = x;
        layout.Narrow[p.byte] = p.narrowTo;
    }
    return layout;
}

} // namespace

CellLayout LayoutCell(const TCanvas &canvas, const CellChoice &cell, const std::string &chars) {
    switch (cell.Mode) {
    case CellMode::Metrics:
        return {MeasureCell(canvas, chars), 0, 0};
    case CellMode::Even:
        return even(canvas, cell.Width > 0 ? cell.Width : EvenCellWidth(canvas), chars);
    default:
        return wholeOrTight(canvas, cell.Mode, chars);
    }
}

void RasterizeGlyph(const TCanvas &canvas, unsigned char ch, GlyphCell &cell, const CellSize &size,
                    int x, int y) {
    cell.resize(static_cast<std::size_t>(std::max(0, size.Width)) * std::max(0, size.Height));
    canvas.CharInk(x, y, ch, cell.data(), size.Width, size.Height);
}

namespace {

// The most bytes of a glyph's cell drawn at once.
constexpr std::size_t kBandBytes = 256 * 1024;

} // namespace

void RasterizeGlyph(const TCanvas &canvas, unsigned char ch, const CellSize &size, int x, int y,
                    const std::function<void(const std::uint8_t *, int)> &take) {
    canvas.CharInkBands(x, y, ch, size.Width, size.Height, kBandBytes, take);
}

void RequireGdLoadable(const std::filesystem::path &fileName, const GdFontHeader &header) {
    if (ExceedsGdLimit(header))
        throw GdFontError(fileio::CannotWriteMessage(fileName, GdSizeLimitProblem(header)));
}

std::int64_t GdFontFileSize(const CellSize &cell, const GdCodeRange &codes) {
    return static_cast<std::int64_t>(kGdHeaderBytes) +
           std::int64_t{codes.Count()} * cell.Width * cell.Height;
}

namespace {

// Returns the font file of font, or its family when it is an installed one, for messages.
std::string fontNamed(const TFont &font) {
    return font.FontFile.empty() ? font.Name() : font.FontFile;
}

} // namespace

void RequireInk(const TFont &font, const GdCodeRange &codes) {
    // Lines are drawn across every advance whatever the glyphs are, so they are left out.
    TFont glyphsOnly = font;
    glyphsOnly.Style.Exclude(fsUnderline);
    glyphsOnly.Style.Exclude(fsStrikeOut);
    TCanvas canvas;
    canvas.SetFont(glyphsOnly);
    for (char ch : GdCharacterSet(codes))
        if (canvas.TextInk(std::string_view(&ch, 1)).Width() > 0)
            return;
    const std::string glyphs =
        codes.Count() == 1
            ? "its glyph for the code " + std::to_string(codes.First) + " draws"
            : "none of its " + std::to_string(codes.Count()) + " glyphs for the codes " +
                  std::to_string(codes.First) + " to " + std::to_string(codes.Last) + " draws a";
    throw GdFontError("Cannot convert \"" + fontNamed(font) + "\": " + glyphs +
                      (codes.Count() == 1 ? " no" : "") +
                      " pixel, so the file would show nothing; the font file may be damaged.");
}

namespace {

// Returns the layout of font's cell for codes; throws GdFontError naming the font when the cell
// has no width or no height (every glyph of a damaged face can fail to load, and a file of such
// a cell is one no GD loads), or when no glyph draws a pixel (RequireInk).
CellLayout layoutOf(const TFont &font, const CellChoice &choice, const GdCodeRange &codes) {
    TCanvas canvas;
    canvas.SetFont(font);
    const CellLayout layout = LayoutCell(canvas, choice, GdCharacterSet(codes));
    if (layout.Size.Width <= 0 || layout.Size.Height <= 0)
        throw GdFontError("Cannot convert \"" + fontNamed(font) + "\": its glyphs make a cell of " +
                          std::to_string(layout.Size.Width) + " x " +
                          std::to_string(layout.Size.Height) +
                          " pixels, which no GD loads; the font file may be damaged.");
    RequireInk(font, codes);
    return layout;
}

void writeGlyphs(const GdByteSink &sink, const TFont &font, const CellLayout &layout,
                 const GdCodeRange &codes, const std::function<void()> &afterEachGlyph) {
    const CellSize &cell = layout.Size;
    std::uint8_t header[kGdHeaderBytes];
    EncodeGdFontHeader({codes.Count(), codes.First, cell.Width, cell.Height}, header);
    sink(header, sizeof header);

    TCanvas canvas;
    canvas.SetFont(font);
    const auto take = [&sink, &cell](const std::uint8_t *rows, int count) {
        sink(rows, static_cast<std::size_t>(cell.Width) * static_cast<std::size_t>(count));
    };
    for (char ch : GdCharacterSet(codes)) {
        const auto byte = static_cast<unsigned char>(ch);
        canvas.SetMaxAdvance(layout.Narrow[byte]);
        RasterizeGlyph(canvas, byte, cell, layout.X + layout.Shift[byte], layout.Y, take);
        if (afterEachGlyph)
            afterEachGlyph();
    }
}

} // namespace

CellSize WriteGdFont(const GdByteSink &sink, const TFont &font,
                     const std::function<void()> &afterEachGlyph, const CellChoice &choice,
                     const GdCodeRange &codes) {
    const CellLayout layout = layoutOf(font, choice, codes);
    writeGlyphs(sink, font, layout, codes, afterEachGlyph);
    return layout.Size;
}

PreparedGdFontFile PrepareGdFontFile(const std::filesystem::path &fileName, const TFont &font,
                                     const std::function<void()> &afterEachGlyph,
                                     const CellChoice &choice, const GdCodeRange &codes) {
    const CellLayout layout = layoutOf(font, choice, codes);
    const CellSize &cell = layout.Size;
    RequireGdLoadable(fileName, {codes.Count(), codes.First, cell.Width, cell.Height});
    fileio::PendingFile file(fileName);
    writeGlyphs([&file](const void *p, std::size_t n) { file.Write(p, n); }, font, layout, codes,
                afterEachGlyph);
    file.Finish();
    return {std::move(file), cell};
}

CellSize WriteGdFontFile(const std::filesystem::path &fileName, const TFont &font,
                         const std::function<void()> &afterEachGlyph, const CellChoice &choice,
                         const GdCodeRange &codes) {
    PreparedGdFontFile prepared = PrepareGdFontFile(fileName, font, afterEachGlyph, choice, codes);
    prepared.File.Commit();
    return prepared.Cell;
}
