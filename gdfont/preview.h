// The glyph preview: all glyphs laid out in cells of the font file's size.
#pragma once

#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "graphics/canvas.h"
#include "graphics/font.h"

#include <string>

// The point of a whole preview picture that a bitmap's top-left corner shows, for drawing a part
// of a picture too large to hold at once.
struct PreviewOrigin {
    int X = 0;
    int Y = 0;
};

// Returns the number of glyph columns that fit in width pixels for cell: width divided by the
// cell width, at least 1 so a cell wider than the picture still shows (clipped), and 0 for a
// cell of width 0, which shows nothing.
int PreviewColumns(int width, const CellSize &cell);

// Returns the background the preview draws ink of color on: the complement of the resolved
// colour, or black or white (whichever contrasts more) where that complement is too close to the
// ink to tell the two apart (a contrast ratio below 3:1, as for mid greys).
TColor PreviewBackground(TColor color);

// Fills bitmap (at its current size) with the glyphs of chars in font, glyph i at cell column
// i mod columns and row i div columns: each pixel the file holds as ink (TCanvas::CharInk) in the
// font's colour, every other one in PreviewBackground(font.Color). Each glyph is drawn in the cell
// and at the origin the font file uses for cell (narrowed where the file narrows it), and cut at
// its cell's edges as the file cuts it.
// Returns the cell used. With columns above 0 the glyphs are laid out in that many columns instead;
// origin is the point of the whole picture that bitmap shows.
CellSize RenderPreview(TBitmap &bitmap, const TFont &font, const std::string &chars,
                       const CellChoice &cell = CellMode::Whole, int columns = 0,
                       const PreviewOrigin &origin = {});

// Returns the cell RenderPreview lays the glyphs of chars in font out in for cell.
CellSize PreviewCell(const TFont &font, const std::string &chars, const CellChoice &cell);

// Fills bitmap (at its current size) with the glyphs of a GD font in the grid RenderPreview
// uses: glyph i (code offset + i) at cell column i mod columns and row i div columns, each pixel
// whose byte is not 0 (as GD draws) in color, resolved, and every other pixel in
// PreviewBackground(color). Returns the cell used, the font's w x h. With columns above 0 the
// glyphs are laid out in that many columns instead; origin is the point of the whole picture
// that bitmap shows.
CellSize DrawGdFontPreview(TBitmap &bitmap, const GdFont &font, TColor color, int columns = 0,
                           const PreviewOrigin &origin = {});

// Where the parts of a preview picture go, in picture pixels.
struct PreviewPlan {
    int Width = 0;      // of the whole picture
    int Height = 0;     // of the whole picture
    int Columns = 0;    // glyph columns
    int RowsTop = 0;    // top of the glyph rows: under the sample line, or 0 without one
    int RowsHeight = 0; // of the glyph rows
    int SampleTop = 0;  // top of the sample line, at the top of the picture
};

// Returns the plan of a preview of count glyphs in cell and a sample line of sampleLength
// bytes, shown in room (picture pixels): the sample line at the top, where it is seen however
// many rows follow, the glyph rows half a cell below it in as many columns as fit in the room's
// width (at least one), and the picture as large as the room or as large as its content,
// whichever is larger.
PreviewPlan PlanPreview(const CellSize &cell, int count, int sampleLength, int roomWidth,
                        int roomHeight);

// Returns the scale (at most 1, and never below leastScale) at which the whole preview of count
// glyphs in cell with a sample line of sampleLength bytes is largest while it fits in viewWidth x
// viewHeight screen pixels, trying every number of columns.
double FitPreview(const CellSize &cell, int count, int sampleLength, int viewWidth, int viewHeight,
                  double leastScale);

// The sample line's text as GD is given it: one byte per character.
struct GdSampleText {
    std::string Bytes;
    // Characters the code page lacks: their positions in Bytes (each holds a byte of 1 there,
    // which draws nothing in a font starting at 32) and the characters.
    std::vector<std::size_t> MissingAt;
    std::u32string Missing;
};

// Returns text in codePage (as TFont::EffectiveCodePage names it): each character becomes the
// byte that stands for it (the lowest from 32 up, then below 32), a character without one is
// listed as missing. A code page the code page tables do not know leaves only ASCII.
GdSampleText EncodeSampleText(const std::u32string &text, const std::string &codePage);

// Draws sample with its top-left at (0, top) of bitmap exactly as GD's string drawing does with
// font, each pixel of ink in color; the cell of each missing character is left empty and framed
// in color instead. Clipped to the bitmap, which shows the whole picture from origin on; only the
// part in view is visited, so a cell of any size is drawn without building the whole line.
void DrawSampleLine(TBitmap &bitmap, int top, const GdFont &font, const GdSampleText &sample,
                    TColor color, const PreviewOrigin &origin = {});
