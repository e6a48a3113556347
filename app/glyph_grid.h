// Where the glyphs of a preview picture are, and where they have ink: the pixels of another
// colour than the picture's paper.
#pragma once

#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/preview.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>

// The glyph cells of a preview picture, in picture pixels: Count glyphs of Cell, Plan.Columns to
// a row, the rows from Plan.RowsTop down.
struct GlyphGrid {
    PreviewPlan Plan;
    CellSize Cell;
    int Count = 0;

    // Returns the index of the glyph whose cell holds point, or -1 where there is none (the
    // sample line, or paper beside or below the glyphs).
    int GlyphAt(QPointF point) const;
    // Returns the cell of glyph index.
    QRect CellOf(int index) const;
};

// A part of the whole preview picture as it is held: pixels from origin on (the picture's
// top-left in the whole), and the colour of paper.
struct DrawnPart {
    const QImage &Pixels;
    QPoint Origin;
    QRgb Paper;
};

// Returns true when a pixel of drawn within area (of the whole picture) is not paper.
bool hasInk(const DrawnPart &drawn, const QRect &area);

// Returns the ink pixel of a glyph of grid nearest to from (a point of the whole picture), in the
// whole picture: found in glyphs, the file's glyphs in the grid's order, where given (every glyph,
// drawn or not), else in the part drawn holds; only in glyph only when it is not -1; nothing when
// no glyph looked at has ink.
std::optional<QPoint> nearestGlyphInk(const GlyphGrid &grid, QPointF from, const GdFont *glyphs,
                                      const DrawnPart &drawn, int only = -1);
