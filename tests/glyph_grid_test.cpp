// Where a preview's glyphs are and which ink a zoom turns to, on a small grid drawn in ASCII:
// the same answers from the file's glyphs and from the picture, and from the part of it held.
#include "app/glyph_grid.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// Three columns of 4 x 3 cells under a sample band two pixels high; seven glyphs, so the third
// row holds only glyph 6 and the rest of it is paper past the last glyph. Ink is '#'.
const char *const kPicture[] = {
    "#...........", // the sample band
    "............", //
    "............", // glyphs 0, 1, 2
    "............", //
    ".......#....", // glyph 1's ink at its bottom-right corner
    "............", // glyphs 3, 4, 5
    "............", //
    ".......#...#", // glyph 4's and glyph 5's ink
    ".#..........", // glyph 6, then past the last glyph
    "............", //
    "........#...", // ink past the last glyph: no glyph's
};
constexpr int kWidth = 12, kHeight = 11;
constexpr QRgb kPaper = 0xFFFFFFFF, kInk = 0xFF000000;

GlyphGrid fixtureGrid() {
    GlyphGrid grid;
    grid.Plan.Width = kWidth;
    grid.Plan.Height = kHeight;
    grid.Plan.Columns = 3;
    grid.Plan.RowsTop = 2;
    grid.Plan.RowsHeight = 9;
    grid.Cell = {4, 3};
    grid.Count = 7;
    return grid;
}

// Returns the part of the picture from y = top on.
QImage fixturePicture(int top = 0) {
    QImage picture(kWidth, kHeight - top, QImage::Format_RGB32);
    for (int y = top; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y - top, kPicture[y][x] == '#' ? kInk : kPaper);
    return picture;
}

// Returns the glyphs of the picture as a file holds them, glyph after glyph.
GdFont fixtureGlyphs() {
    const GlyphGrid grid = fixtureGrid();
    GdFont font;
    font.Header = {grid.Count, 32, grid.Cell.Width, grid.Cell.Height};
    for (int index = 0; index < grid.Count; ++index) {
        const QRect cell = grid.CellOf(index);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                font.Glyphs.push_back(kPicture[y][x] == '#' ? 1 : 0);
    }
    return font;
}

} // namespace

class GlyphGridTest : public QObject {
    Q_OBJECT

private slots:
    void glyphAtFindsTheCell_data() {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("glyph");
        QTest::newRow("the sample band") << QPointF(0.5, 0.5) << -1;
        QTest::newRow("the first glyph's top left") << QPointF(0, 2) << 0;
        QTest::newRow("the last column's far edge") << QPointF(11.9, 7) << 5;
        QTest::newRow("right of the columns") << QPointF(12, 3) << -1;
        QTest::newRow("the last glyph's far corner") << QPointF(3.9, 10.9) << 6;
        QTest::newRow("past the last glyph") << QPointF(4, 8) << -1;
        QTest::newRow("below the rows") << QPointF(0, 11) << -1;
    }

    void glyphAtFindsTheCell() {
        QFETCH(QPointF, point);
        QFETCH(int, glyph);
        QCOMPARE(fixtureGrid().GlyphAt(point), glyph);
    }

    void hasInkLooksAtTheAreaOnly_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("top"); // of the part held
        QTest::addColumn<bool>("ink");
        QTest::newRow("the sample band") << QRect(0, 0, 12, 2) << 0 << true;
        QTest::newRow("glyph 0, empty") << QRect(0, 2, 4, 3) << 0 << false;
        QTest::newRow("one pixel of glyph 1's ink") << QRect(7, 4, 1, 1) << 0 << true;
        QTest::newRow("beside it") << QRect(0, 2, 7, 6) << 0 << false;
        QTest::newRow("the sample band, not held") << QRect(0, 0, 12, 2) << 5 << false;
        QTest::newRow("beyond the picture") << QRect(12, 0, 5, 20) << 0 << false;
    }

    void hasInkLooksAtTheAreaOnly() {
        QFETCH(QRect, area);
        QFETCH(int, top);
        QFETCH(bool, ink);
        const QImage part = fixturePicture(top);
        QCOMPARE(hasInk(DrawnPart{part, QPoint(0, top), kPaper}, area), ink);
    }

    void nearestGlyphInk_data() {
        QTest::addColumn<QString>("source"); // "file", "picture" or "part" (rows 5 on)
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<int>("only");
        QTest::addColumn<std::optional<QPoint>>("ink");
        const struct {
            const char *name;
            QPointF from;
            int only;
            std::optional<QPoint> ink;
        } cases[] = {
            {"in a glyph with ink, its own", {5.5, 2.5}, -1, QPoint(7, 4)},
            {"in an empty glyph, the nearest of any", {1.5, 3.5}, -1, QPoint(1, 8)},
            // Glyph 1's ink, a ring nearer, is 7.3 away; glyph 6's, a ring farther, 6.1.
            {"a farther ring holds nearer ink", {0.5, 2.5}, -1, QPoint(1, 8)},
            {"past the last glyph, not the paper's ink", {10.5, 9.5}, -1, QPoint(11, 7)},
            {"in the sample band, not its ink", {1.5, 0.5}, -1, QPoint(7, 4)},
            {"only an empty glyph", {1.5, 3.5}, 0, std::nullopt},
            {"only a glyph with ink", {1.5, 3.5}, 4, QPoint(7, 7)},
        };
        for (const char *source : {"file", "picture"})
            for (const auto &c : cases)
                QTest::addRow("%s: %s", source, c.name)
                    << QString::fromLatin1(source) << c.from << c.only << c.ink;
        // Only the part held is looked at without the file.
        QTest::newRow("part: glyph 1 not held")
            << "part" << QPointF(5.5, 2.5) << -1 << std::optional<QPoint>(QPoint(7, 7));
        QTest::newRow("part: the file holds it")
            << "file" << QPointF(5.5, 2.5) << -1 << std::optional<QPoint>(QPoint(7, 4));
    }

    void nearestGlyphInk() {
        QFETCH(QString, source);
        QFETCH(QPointF, from);
        QFETCH(int, only);
        QFETCH(std::optional<QPoint>, ink);
        const int top = source == "part" ? 5 : 0;
        const QImage part = fixturePicture(top);
        const GdFont glyphs = fixtureGlyphs();
        const std::optional<QPoint> found =
            ::nearestGlyphInk(fixtureGrid(), from, source == "file" ? &glyphs : nullptr,
                              DrawnPart{part, QPoint(0, top), kPaper}, only);
        const auto text = [](const std::optional<QPoint> &p) {
            return p ? QStringLiteral("%1,%2").arg(p->x()).arg(p->y()) : QStringLiteral("none");
        };
        QCOMPARE(text(found), text(ink));
    }

    // A grid of one column, or of one row, with ink only in its last glyph: the rings reach it
    // along the grid's length.
    void theOnlyInkAtTheFarEnd_data() {
        QTest::addColumn<int>("columns");
        QTest::newRow("one column") << 1;
        QTest::newRow("one row") << 300;
    }

    void theOnlyInkAtTheFarEnd() {
        QFETCH(int, columns);
        GlyphGrid grid;
        grid.Plan.Columns = columns;
        grid.Cell = {2, 2};
        grid.Count = 300;
        GdFont glyphs;
        glyphs.Header = {grid.Count, 0, 2, 2};
        glyphs.Glyphs.assign(std::size_t(grid.Count) * 4, 0);
        glyphs.Glyphs.back() = 1; // the last glyph's bottom-right pixel
        const QImage none;
        const QPoint last = grid.CellOf(grid.Count - 1).bottomRight();
        QCOMPARE(::nearestGlyphInk(grid, QPointF(0.5, 0.5), &glyphs, DrawnPart{none, {}, kPaper}),
                 std::optional<QPoint>(last));
    }
};

QTEST_APPLESS_MAIN(GlyphGridTest)
#include "glyph_grid_test.moc"
