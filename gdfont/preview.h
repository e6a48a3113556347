// The glyph preview: all glyphs laid out in cells of the font file's size.
#pragma once

#include "canvas.h"
#include "font.h"
#include "gd_font_file.h"
#include "gd_font_reader.h"

#include <string>

// Returns the number of glyph columns that fit in width pixels for cell: width divided by the
// cell width, at least 1 so a cell wider than the picture still shows (clipped), and 0 for a
// cell of width 0, which shows nothing.
int PreviewColumns(int width, const CellSize &cell);

// Returns the background the preview draws ink of color on: the complement of the resolved
// colour, or black or white (whichever contrasts more) where that complement is too close to the
// ink to tell the two apart (a contrast ratio below 3:1, as for mid greys).
TColor PreviewBackground(TColor color);

// Fills bitmap (at its current size) with the glyphs of chars in font, glyph i at cell column
// i mod columns and row i div columns, on the background PreviewBackground(font.Color); every pixel
// that differs from the background is then set to the font's colour, so each pixel is either
// ink or background. Each glyph is drawn in the cell and at the origin the font file uses for
// mode, and cut at its cell's edges as the file cuts it. Returns the cell used.
CellSize RenderPreview(TBitmap &bitmap, const TFont &font, const std::string &chars,
                       CellMode mode = CellMode::Whole);

// Fills bitmap (at its current size) with the glyphs of a GD font in the grid RenderPreview
// uses: glyph i (code offset + i) at cell column i mod columns and row i div columns, each pixel
// whose byte is not 0 (as GD draws) in color, resolved, and every other pixel in
// PreviewBackground(color). Returns the cell used, the font's w x h.
CellSize drawGdFontPreview(TBitmap &bitmap, const GdFont &font, TColor color);
