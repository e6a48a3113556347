// Converting a font into a GD bitmap font file (.gdf).
#pragma once

#include "canvas.h"
#include "font.h"
#include "gd_file_name.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The first character code stored and the number of glyphs: codes 32 to 255.
constexpr std::int32_t kGdFirstCode = 32;
constexpr std::int32_t kGdGlyphCount = 224;
// The largest glyph data GD's loaders can address, in bytes.
constexpr std::int64_t kGdMaxDataBytes = 2147483647;

// Returns the font the program starts with: "MS Sans Serif" (as the platform resolves it),
// 13 pixels high (10 points at 96 pixels per inch), bold, window-text colour, default charset.
TFont DesignFont(int pixelsPerInch = 96);

// Returns the character set of a GD font file: the 224 single-byte codes 32 to 255 in order.
std::string GdCharacterSet();

// Width and height of the glyph cell in pixels.
struct CellSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const CellSize &o) const { return Width == o.Width && Height == o.Height; }
};

// One glyph as Width x Height bytes, row-major from the top-left: 1 where ink is, 0 where the
// drawn pixel is pure white.
using GlyphCell = std::vector<std::uint8_t>;

// Returns the cell of canvas's font: the largest text height and the largest advance width
// among code 0 and the characters of chars (code 0 first, so an empty font still gets a cell).
CellSize MeasureCell(const TCanvas &canvas, const std::string &chars = GdCharacterSet());

// Draws ch at (0, 0) on work (filled white first) and stores its pixels in cell, which must hold
// work's Width x Height bytes.
void RasterizeGlyph(TBitmap &work, unsigned char ch, GlyphCell &cell);

// Returns the size of the file for cell in bytes: 16 + 224 x width x height.
std::int64_t GdFontFileSize(const CellSize &cell);

// Receives the bytes of a font file as they are produced.
using GdByteSink = std::function<void(const void *data, std::size_t size)>;

// Produces the whole font file for font into sink: the 16-byte header, then the 224 glyphs,
// calling afterEachGlyph (if set) once each glyph has been handed to sink.
void WriteGdFont(const GdByteSink &sink, const TFont &font,
                 const std::function<void()> &afterEachGlyph = {});

// Writes the font file for font to fileName, replacing any file of that name only once the new
// one is complete; throws GdFontError naming the file and the reason (the old file then stays as
// it was, and no partial file is left). Refuses a cell too large for GD before touching any file.
void WriteGdFontFile(const std::string &fileName, const TFont &font,
                     const std::function<void()> &afterEachGlyph = {});
