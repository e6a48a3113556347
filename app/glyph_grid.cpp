#include "app/glyph_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

int GlyphGrid::GlyphAt(QPointF point) const {
    const int w = Cell.Width, h = Cell.Height;
    if (w <= 0 || h <= 0 || point.x() < 0 || point.y() < Plan.RowsTop)
        return -1;
    const int column = int(point.x() / w);
    const int index = int((point.y() - Plan.RowsTop) / h) * Plan.Columns + column;
    return column < Plan.Columns && index < Count ? index : -1;
}

QRect GlyphGrid::CellOf(int index) const {
    const int columns = std::max(1, Plan.Columns);
    return QRect(index % columns * Cell.Width, Plan.RowsTop + index / columns * Cell.Height,
                 Cell.Width, Cell.Height);
}

namespace {

// Calls found(x, y) for each ink pixel of drawn within area, row by row, until it returns true;
// returns whether one did.
template <typename Found> bool eachInk(const DrawnPart &drawn, const QRect &area, Found found) {
    const QRect part = area.intersected(QRect(drawn.Origin, drawn.Pixels.size()));
    const QRgb paper = drawn.Paper & 0xFFFFFF;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto *row =
            reinterpret_cast<const QRgb *>(drawn.Pixels.constScanLine(y - drawn.Origin.y()));
        for (int x = part.left(); x <= part.right(); ++x)
            if ((row[x - drawn.Origin.x()] & 0xFFFFFF) != paper && found(x, y))
                return true;
    }
    return false;
}

} // namespace

bool hasInk(const DrawnPart &drawn, const QRect &area) {
    return eachInk(drawn, area, [](int, int) { return true; });
}

std::optional<QPoint> nearestGlyphInk(const GlyphGrid &grid, QPointF from, const GdFont *glyphs,
                                      const DrawnPart &drawn, int only) {
    const int w = grid.Cell.Width, h = grid.Cell.Height, columns = grid.Plan.Columns;
    const bool fromFile = glyphs && glyphs->Header.w == w && glyphs->Header.h == h;
    const int count = fromFile ? std::min(grid.Count, glyphs->Header.nchars) : grid.Count;
    if (w <= 0 || h <= 0 || columns <= 0 || count <= 0 || (!fromFile && drawn.Pixels.isNull()))
        return std::nullopt;
    const int rows = (count + columns - 1) / columns;
    const int column = std::clamp(int(std::floor(from.x() / w)), 0, columns - 1);
    const int row = std::clamp(int(std::floor((from.y() - grid.Plan.RowsTop) / h)), 0, rows - 1);
    std::optional<QPoint> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](int x, int y) {
        const double dx = x + 0.5 - from.x(), dy = y + 0.5 - from.y();
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = QPoint(x, y);
        }
        return false;
    };
    const auto look = [&](int c, int r) {
        const int index = r * columns + c;
        if (c < 0 || c >= columns || r < 0 || index >= count || (only >= 0 && index != only))
            return;
        const QRect cell = grid.CellOf(index);
        if (!fromFile) {
            eachInk(drawn, cell, consider);
            return;
        }
        const std::uint8_t *p = glyphs->Glyphs.data() + std::size_t(index) * w * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (*p++ != 0)
                    consider(cell.left() + x, cell.top() + y);
    };
    // Rings of cells around the one nearest to from: a cell ring cells away is at least ring - 1
    // whole cells from it, so the search ends once that is farther than the best ink found. Each
    // ring is walked only where it lies in the grid, so a long grid of one column costs no more
    // than its cells.
    const int rings = std::max({row, rows - 1 - row, column, columns - 1 - column});
    for (int ring = 0; ring <= rings; ++ring) {
        if (best && double(ring - 1) * std::min(w, h) > std::sqrt(bestDistance))
            break;
        const int left = std::max(0, column - ring), right = std::min(columns - 1, column + ring);
        for (const int r : {row - ring, row + ring}) {
            if (r >= 0 && r < rows)
                for (int c = left; c <= right; ++c)
                    look(c, r);
            if (ring == 0)
                break; // one row, looked at once
        }
        const int top = std::max(0, row - ring + 1), bottom = std::min(rows - 1, row + ring - 1);
        for (const int c : {column - ring, column + ring})
            if (ring > 0 && c >= 0 && c < columns)
                for (int r = top; r <= bottom; ++r)
                    look(c, r);
    }
    return best;
}
