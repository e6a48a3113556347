// The preview's controls driven as a user drives them: zoom and grid, scrolling to every glyph,
// the sample line drawn as GD draws it, the encoding, smoothing and cell lists, and a font file
// dropped on the window.
#include "app/grouped_number.h"
#include "app/zoom_field.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/gd_font_sample.h"
#include "gdfont/preview.h"
#include "gdfont/test_hooks.h"
#include "tests/fixture_font.h"
#include "tests/test_files.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <sys/stat.h>

#include <algorithm>

namespace {

// Two adjacent literals joined by the preprocessor, so GLYPHORN_FIXTURE_DIR has to be defined as a
// quoted string.
const QString kFixtureTtf = QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf");

// Returns the glyphs the font file for font holds, cut as mode asks, holding codes.
GdFont fileGlyphs(const TFont &font, const CellChoice &mode, const GdCodeRange &codes = {}) {
    // The file is written into memory and parsed again, so a test compares the window with what a
    // reader of the real format gets, not with the writer's own data.
    std::vector<std::uint8_t> bytes;
    WriteGdFont(
        [&](const void *p, std::size_t n) {
            // The writer may hand over the file in several pieces, so each piece is appended after
            // the ones before it.
            const auto *b = static_cast<const std::uint8_t *>(p);
            bytes.insert(bytes.end(), b, b + n);
        },
        font, {}, mode, codes);
    return ParseGdFont(bytes.data(), bytes.size(), "memory");
}

// Returns the glyph grid RenderPreview draws for font's codes in a picture of size.
QImage gridPicture(const TFont &font, const CellChoice &mode, QSize size, int columns = 0,
                   const GdCodeRange &codes = {}) {
    // Calls the renderer directly, without a window. Comparing the window's picture with this one
    // therefore checks what the controls passed on, while both sides share the same drawing code.
    TBitmap work(size.width(), size.height());
    RenderPreview(work, font, GdCharacterSet(codes), mode, columns);
    return pictureOf(work);
}

} // namespace

class PreviewControlsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first window exists. If the fixture font cannot be loaded, Qt Test runs
    // none of the tests, since their comparisons would be made with some substitute font.
    void initTestCase() { QVERIFY(LoadFixtureFont()); }

    // Runs before each test and each data row, so no zoom, encoding or sample text carries over
    // from the one before.
    void init() {
        QVERIFY(dir_.isValid());
        form_ = std::make_unique<TForm1>(dir_.path());
        // An empty launcher keeps a test from starting another program on the machine.
        form_->SetLauncher([](const QString &, const QString &) {});
        form_->show();
        // The fixture font is set only after the window reports its activation, so that what
        // happens at start cannot replace it. UpdatePreview then leaves a picture of that font for
        // the test to read.
        QTRY_VERIFY(form_->IsActivated());
        form_->SetFont(FixtureFont(10));
        form_->UpdatePreview();
    }

    void cleanup() {
        // Qt Test calls cleanup after a failed test too. Saving is turned off before the window is
        // destroyed, because the settings folder is shared and saved choices would reach the next
        // test's window.
        form_->SetSaveOnExit(false);
        form_.reset();
    }

    // At 1x, with every glyph in view and no sample, the picture is the plain glyph grid the
    // size of the control.
    void atOneTimesTheGridFillsTheControl() {
        control<QLineEdit>(*form_, "EditSample")->clear();
        QCOMPARE(control<TImage>(*form_, "Image1")->Picture().size(),
                 control<TImage>(*form_, "Image1")->size());
        QCOMPARE(firstDifference(control<TImage>(*form_, "Image1")->Picture(),
                                 gridPicture(form_->Font(), kDefaultCellMode,
                                             control<TImage>(*form_, "Image1")->size())),
                 QString());
        QVERIFY(!control<TImage>(*form_, "Image1")->horizontalScrollBar()->isVisible());
        QVERIFY(!control<TImage>(*form_, "Image1")->verticalScrollBar()->isVisible());
    }

    // A sample line longer than the control scrolls sideways to its end.
    void aLongSampleScrollsSideways() {
        // 200 wide letters give a line far wider than the window, whatever size the platform's
        // style gives the control.
        control<QLineEdit>(*form_, "EditSample")->setText(QString(200, QLatin1Char('W')));
        const QSize whole = control<TImage>(*form_, "Image1")->WholeSize();
        QVERIFY(whole.width() > control<TImage>(*form_, "Image1")->width());
        const QScrollBar *h = control<TImage>(*form_, "Image1")->horizontalScrollBar();
        QTRY_VERIFY(h->isVisible());
        // At 1x one scroll step is one picture pixel. The largest scroll value plus the visible
        // width must therefore equal the whole width: less would hide the end of the line, more
        // would scroll past it.
        QCOMPARE(h->maximum() + control<TImage>(*form_, "Image1")->viewport()->width(),
                 whole.width());
    }

    // The rows lie on both sides of 4x, the first zoom that shows a grid, and include 4x with the
    // grid turned off.
    void zoomShowsEachPixelAsASquare_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("grid");
        QTest::newRow("2x") << 2 << true; // no grid below 4x even when asked for
        QTest::newRow("3x") << 3 << true;
        QTest::newRow("4x without grid") << 4 << false;
        QTest::newRow("4x with grid") << 4 << true;
        QTest::newRow("8x with grid") << 8 << true;
    }

    void zoomShowsEachPixelAsASquare() {
        QFETCH(int, zoom);
        QFETCH(bool, grid);
        // setChecked works on a disabled box, where a click would do nothing. The 2x and 3x rows
        // can thus ask for a grid at a zoom that does not offer one.
        if (control<QCheckBox>(*form_, "CheckGrid")->isChecked() != grid)
            control<QCheckBox>(*form_, "CheckGrid")->setChecked(grid);
        control<QSpinBox>(*form_, "SpinZoom")->setValue(zoom);
        QCOMPARE(control<TImage>(*form_, "Image1")->Zoom(), zoom);
        QCOMPARE(control<QCheckBox>(*form_, "CheckGrid")->isEnabled(), zoom >= 4);
        // Seen from the picture's top left corner, where the lines are at multiples of the zoom.
        control<TImage>(*form_, "Image1")->horizontalScrollBar()->setValue(0);
        control<TImage>(*form_, "Image1")->verticalScrollBar()->setValue(0);
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        // Grabbing the viewport gives what is painted on the screen, magnification and grid
        // included, while Picture() holds the unmagnified pixels. Both are needed to tell a
        // painting error from a rendering error.
        const QImage shown = control<TImage>(*form_, "Image1")
                                 ->viewport()
                                 ->grab()
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const bool lines = grid && zoom >= 4;
        int gridPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                // Integer division leads from a screen pixel back to its picture pixel: at 4x,
                // screen pixel 7,9 belongs to picture pixel 1,2. This holds only because both
                // scroll bars were set to 0 above.
                const int px = x / zoom, py = y / zoom;
                // The viewport may reach beyond the picture's right or bottom edge, where there is
                // no pixel to compare with and QImage::pixel would be out of range.
                if (px >= picture.width() || py >= picture.height())
                    continue;
                // The mask drops the alpha byte, which can differ between the two images without
                // any visible difference.
                const QRgb expected = picture.pixel(px, py) & 0xFFFFFF;
                const QRgb actual = shown.pixel(x, y) & 0xFFFFFF;
                // Grid lines take the first column and first row of a magnified square: at 4x, x =
                // 8 is on a line and x = 9 to 11 show the pixel itself.
                const bool onLine = x % zoom == 0 || y % zoom == 0;
                if (lines && onLine) {
                    // Only a difference from the glyph pixel is required, so the grid's colour can
                    // change without touching this test.
                    QVERIFY2(actual != expected,
                             qPrintable(QStringLiteral("no grid at %1,%2").arg(x).arg(y)));
                    ++gridPixels;
                } else {
                    QVERIFY2(actual == expected,
                             qPrintable(QStringLiteral("pixel %1,%2: %3 instead of %4")
                                            .arg(x)
                                            .arg(y)
                                            .arg(actual, 6, 16)
                                            .arg(expected, 6, 16)));
                }
            }
        // Guards against an empty pass: with a grid expected, at least one line pixel must have
        // been looked at. Without a grid the count stays 0 and the comparison holds as well.
        QCOMPARE(gridPixels > 0, lines);
    }

    // The rows reach the need to scroll in different ways: small glyphs at a high zoom, large
    // glyphs at 1x, and glyphs so wide that a single one exceeds the control.
    void everyGlyphCanBeScrolledTo_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("zoom");
        QTest::newRow("10 px at 8x") << 10 << 8;
        QTest::newRow("60 px at 1x") << 60 << 1;
        QTest::newRow("400 px, wider than the control") << 400 << 1;
    }

    void everyGlyphCanBeScrolledTo() {
        QFETCH(int, pixelSize);
        QFETCH(int, zoom);
        form_->SetFont(FixtureFont(pixelSize));
        control<QLineEdit>(*form_, "EditSample")
            ->clear(); // the glyph grid alone sets the picture's width
        control<QSpinBox>(*form_, "SpinZoom")->setValue(zoom);
        form_->UpdatePreview();
        const CellSize cell = PreviewCell(form_->Font(), GdCharacterSet(), kDefaultCellMode);
        const QSize whole = control<TImage>(*form_, "Image1")->WholeSize();
        const int columns = std::max(1, whole.width() / cell.Width);
        const int rows = (224 + columns - 1) / columns;
        QVERIFY(rows * cell.Height <= whole.height());
        QVERIFY(columns * cell.Width <= whole.width());

        // Scrolled to its row and column, the view shows the last glyph, drawn where the grid
        // puts it.
        QScrollBar *h = control<TImage>(*form_, "Image1")->horizontalScrollBar();
        QScrollBar *v = control<TImage>(*form_, "Image1")->verticalScrollBar();
        const QSize viewport = control<TImage>(*form_, "Image1")->viewport()->size();
        QVERIFY(h->maximum() + viewport.width() >= whole.width() * zoom);
        // The view scrolls in whole picture pixels: to the end, and less than one pixel beyond
        // where the viewport is not a multiple of the zoom (it depends on the style's scroll bar).
        const int scrolled = v->maximum() + viewport.height();
        QVERIFY2(scrolled >= whole.height() * zoom && scrolled < whole.height() * zoom + zoom,
                 qPrintable(QStringLiteral("%1 for %2").arg(scrolled).arg(whole.height() * zoom)));
        QVERIFY(v->isVisible());
        const QRect last((223 % columns) * cell.Width, (223 / columns) * cell.Height, cell.Width,
                         cell.Height);
        h->setValue(std::min(h->maximum(), last.left() * zoom));
        v->setValue(std::min(v->maximum(), last.top() * zoom));
        QTRY_VERIFY(QRect(control<TImage>(*form_, "Image1")->PictureOrigin(),
                          control<TImage>(*form_, "Image1")->Picture().size())
                        .contains(control<TImage>(*form_, "Image1")
                                      ->Visible()
                                      .intersected(QRect(QPoint(), whole))));
        QVERIFY(control<TImage>(*form_, "Image1")->Visible().intersects(last));
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        const QPoint origin = control<TImage>(*form_, "Image1")->PictureOrigin();
        TBitmap work(picture.width(), picture.height());
        RenderPreview(work, form_->Font(), GdCharacterSet(), kDefaultCellMode, columns,
                      {origin.x(), origin.y()});
        const QImage expected = pictureOf(work);
        QCOMPARE(firstDifference(picture, expected,
                                 last.translated(-origin).intersected(picture.rect())),
                 QString());
        // The last glyph has ink: the comparison saw a drawn glyph, not only background.
        bool ink = false;
        const QRect shown = last.translated(-origin).intersected(picture.rect());
        for (int y = shown.top(); y <= shown.bottom() && !ink; ++y)
            for (int x = shown.left(); x <= shown.right() && !ink; ++x)
                ink = picture.pixel(x, y) != picture.pixel(0, 0);
        QVERIFY(ink);
    }

    void ctrlWheelAndKeysChangeTheZoom() {
        const auto wheel = [this](int delta, Qt::KeyboardModifiers modifiers) {
            QWidget *viewport = control<TImage>(*form_, "Image1")->viewport();
            const QPointF at(10, 10);
            QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &event);
        };
        const struct {
            const char *action;
            std::function<void()> act;
            int zoom;
        } steps[] = {
            {"Ctrl+wheel up", [&] { wheel(120, Qt::ControlModifier); }, 2},
            {"wheel up without Ctrl scrolls", [&] { wheel(120, Qt::NoModifier); }, 2},
            {"Ctrl++", [&] { QTest::keyClick(form_.get(), Qt::Key_Plus, Qt::ControlModifier); }, 3},
            {"Ctrl+=", [&] { QTest::keyClick(form_.get(), Qt::Key_Equal, Qt::ControlModifier); },
             4},
            {"Ctrl+-", [&] { QTest::keyClick(form_.get(), Qt::Key_Minus, Qt::ControlModifier); },
             3},
            {"Ctrl+0", [&] { QTest::keyClick(form_.get(), Qt::Key_0, Qt::ControlModifier); }, 1},
            // Below 1x the picture is shrunk, at zoom 1.
            {"Ctrl+wheel down at 1x", [&] { wheel(-120, Qt::ControlModifier); }, 0},
            {"Ctrl+- at 1/2x",
             [&] { QTest::keyClick(form_.get(), Qt::Key_Minus, Qt::ControlModifier); }, -1},
            {"Ctrl+wheel down at 1/4x", [&] { wheel(-120, Qt::ControlModifier); }, -2},
            {"Ctrl+wheel down at Fit", [&] { wheel(-120, Qt::ControlModifier); }, -2},
            {"Ctrl+0 at Fit", [&] { QTest::keyClick(form_.get(), Qt::Key_0, Qt::ControlModifier); },
             1},
        };
        form_->activateWindow();
        control<QPushButton>(*form_, "Button2")->setFocus();
        for (const auto &step : steps) {
            step.act();
            QVERIFY2(control<QSpinBox>(*form_, "SpinZoom")->value() == step.zoom, step.action);
            QCOMPARE(control<TImage>(*form_, "Image1")->Zoom(), std::max(1, step.zoom));
            if (step.zoom == 0 || step.zoom == -1)
                QCOMPARE(control<TImage>(*form_, "Image1")->Shrink(), step.zoom == 0 ? 0.5 : 0.25);
        }
        control<QSpinBox>(*form_, "SpinZoom")->setValue(8);
        wheel(120, Qt::ControlModifier);
        QCOMPARE(control<TImage>(*form_, "Image1")->Zoom(), 8);
    }

    // Below 1x the picture is laid out for the room the view holds once shrunk, so more of the
    // font is seen; Fit shows all of it, the last glyph included, without scrolling.
    void zoomBelowOneShowsMoreOfTheFont_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("factor"); // 0: whatever fits
        QTest::newRow("1/2x") << int(ZoomField::kHalf) << 0.5;
        QTest::newRow("1/4x") << int(ZoomField::kQuarter) << 0.25;
        QTest::newRow("Fit") << int(ZoomField::kFit) << 0.0;
    }

    void zoomBelowOneShowsMoreOfTheFont() {
        QFETCH(int, value);
        QFETCH(double, factor);
        form_->SetFont(FixtureFont(40));
        control<QLineEdit>(*form_, "EditSample")->setText(QStringLiteral("AB"));
        auto *image = control<TImage>(*form_, "Image1");
        const GdFont file = fileGlyphs(form_->Font(), kDefaultCellMode);
        const int w = file.Header.w, h = file.Header.h;
        QVERIFY(image->WholeSize().height() > image->viewport()->height()); // at 1x it scrolls
        control<QSpinBox>(*form_, "SpinZoom")->setValue(value);
        const double shrink = image->Shrink();
        if (factor > 0)
            QCOMPARE(shrink, factor);
        QVERIFY(shrink < 1);
        QCOMPARE(image->Zoom(), 1);
        // As many columns as the shrunk room holds.
        const int columns = image->WholeSize().width() / w;
        QCOMPARE(columns, std::max(1, image->RoomFor(image->WholeSize().width(),
                                                     image->WholeSize().height(), shrink)
                                              .width() /
                                          w));
        if (factor == 0) {
            // Fit: everything in view, the last glyph's cell included.
            QVERIFY(!image->verticalScrollBar()->isVisible());
            QVERIFY(!image->horizontalScrollBar()->isVisible());
            const int rowsTop = h + std::max(1, h / 2);
            const QRect last(223 % columns * w, rowsTop + 223 / columns * h, w, h);
            QVERIFY(image->Visible().contains(last));
            QVERIFY(image->WholeSize().height() * shrink <= image->viewport()->height() + 1);
        }
        // Shown smoothly shrunk: the view holds the picture's ink, greyed where a pixel stands
        // for ink and background.
        const QImage shown = image->viewport()->grab().toImage();
        const QRgb paper = image->Picture().pixel(image->Picture().width() - 1, h);
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += (shown.pixel(x, y) & 0xFFFFFF) != (paper & 0xFFFFFF);
        QVERIFY(inked > 0);
    }

    void ctrlWheelZoomsAroundThePixelUnderThePointer_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPointF>("scrolled"); // fraction of each scroll bar's range
        QTest::addColumn<QPointF>("pointer");  // fraction of the viewport
        QTest::addColumn<int>("delta");
        QTest::newRow("1x to 2x, top left") << 1 << QPointF() << QPointF(0.02, 0.05) << 120;
        QTest::newRow("1x to 2x, centre") << 1 << QPointF() << QPointF(0.5, 0.5) << 120;
        // Left of and above where the scroll bars come at 2x.
        QTest::newRow("1x to 2x, bottom right") << 1 << QPointF() << QPointF(0.93, 0.85) << 120;
        QTest::newRow("3x to 4x, scrolled") << 3 << QPointF(0.5, 0.4) << QPointF(0.3, 0.7) << 120;
        QTest::newRow("5x to 4x, scrolled") << 5 << QPointF(0.3, 0.3) << QPointF(0.4, 0.5) << -120;
        QTest::newRow("3x to 2x, scrolled") << 3 << QPointF(0.6, 0.5) << QPointF(0.5, 0.5) << -120;
    }

    // The glyph pixel under the pointer stays under it while Ctrl and the wheel zoom: the glyphs
    // keep their places in the picture, and the view scrolls to keep that pixel. At this size the
    // glyphs fill the view, so the pointer is over them and the view keeps some of their ink
    // (over paper alone a zoom moves to the nearest ink instead: zoomKeepsAGlyphInView).
    void ctrlWheelZoomsAroundThePixelUnderThePointer() {
        QFETCH(int, zoom);
        QFETCH(QPointF, scrolled);
        QFETCH(QPointF, pointer);
        QFETCH(int, delta);
        form_->SetFont(FixtureFont(30));
        control<QLineEdit>(*form_, "EditSample")->clear();
        control<QCheckBox>(*form_, "CheckGrid")->setChecked(false); // the pixels alone
        auto *image = control<TImage>(*form_, "Image1");
        control<QSpinBox>(*form_, "SpinZoom")->setValue(zoom);
        QScrollBar *h = image->horizontalScrollBar(), *v = image->verticalScrollBar();
        h->setValue(qRound(h->maximum() * scrolled.x()));
        v->setValue(qRound(v->maximum() * scrolled.y()));
        const QSize view = image->viewport()->size();
        const QPoint at(qRound(view.width() * pointer.x()), qRound(view.height() * pointer.y()));
        const auto pixelUnder = [&] {
            return (at + QPoint(h->value(), v->value())) / image->Zoom();
        };
        const QPoint before = pixelUnder();
        const QRgb colour = image->Picture().pixel(before);
        const QSize whole = image->WholeSize();
        QWheelEvent event(at, image->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(image->viewport(), &event);
        QCOMPARE(image->Zoom(), zoom + (delta > 0 ? 1 : -1));
        QCOMPARE(image->WholeSize(), whole);
        QCOMPARE(pixelUnder(), before);
        QCOMPARE(image->Picture().pixel(before), colour);
        // The screen shows that pixel under the pointer.
        const QImage shown =
            image->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.pixel(at) & 0xFFFFFF, colour & 0xFFFFFF);
    }

    void zoomKeepsAGlyphInView_data() {
        // how: "box" (its arrow keys), "wheel" (Ctrl and the wheel) or "keys" (Ctrl+ and Ctrl-).
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("pixels"); // the font's size
        QTest::addColumn<int>("from");   // the zoom box's value at the start
        QTest::addColumn<int>("glyph");  // the glyph scrolled to the view's top left; -1: the end
        // Over that glyph, in fractions of its cell (at the end, of the view).
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<int>("to");       // the value zoomed to, a step at a time
        QTest::addColumn<bool>("gdf");     // the font's .gdf file shown instead of the font
        QTest::addColumn<QString>("cell"); // as the Cell list names it
        const QPointF centre(-1, -1);      // the box zooms around the view's centre
        const int quarter = ZoomField::kQuarter, fit = ZoomField::kFit;
        const struct {
            const char *name;
            const char *how;
            int pixels, from, glyph;
            QPointF pointer;
            int to;
            bool gdf;
        } cases[] = {
            {"the box, 1x up to 8x, over the first glyphs", "box", 200, 1, 0, centre, 8, false},
            {"the box over codes the face leaves empty, 1x up to 3x", "box", 200, 1, 120, centre, 3,
             false},
            {"the box at the end, past the last glyph, 4x up to 6x", "box", 200, 4, -1, centre, 6,
             false},
            {"the box from 8x down to 1/4x, scrolled to the end", "box", 200, 8, -1, centre,
             quarter, false},
            // A picture this large is drawn around the part in view, and again where that moves.
            {"the box over the space, drawn in parts, 1x up to 4x", "box", 400, 1, 0, centre, 4,
             false},
            {"the wheel over the paper above a glyph, 1x up to 8x", "wheel", 200, 1, 1,
             QPointF(0.45, 0.2), 8, false},
            {"the wheel at the end, past the last glyph, 7x up to 8x", "wheel", 200, 7, -1,
             QPointF(0.8, 0.6), 8, false},
            {"the wheel over codes the face leaves empty, 5x down to 4x", "wheel", 200, 5, 120,
             QPointF(0.1, 0.05), 4, false},
            {"the wheel over a glyph, 1x down to 1/4x", "wheel", 200, 1, 60, QPointF(0.19, 0.55),
             quarter, false},
            {"the wheel over a glyph, Fit up to 2x", "wheel", 200, fit, 200, QPointF(0.3, 0.7), 2,
             false},
            {"keys with the pointer over a glyph beside the centre, 1x up to 4x", "keys", 200, 1,
             41, QPointF(0.5, 0.75), 4, false},
            {"a .gdf shown, the box over codes the face leaves empty, 1x up to 3x", "box", 200, 1,
             120, centre, 3, true},
        };
        // The same cases in the whole cell and in the even one, the default.
        for (const char *cell : {"whole", "even"})
            for (const auto &c : cases)
                QTest::addRow("%s: %s", cell, c.name)
                    << QString::fromLatin1(c.how) << c.pixels << c.from << c.glyph << c.pointer
                    << c.to << c.gdf << QString::fromLatin1(cell);
    }

    // At a large size a cell is larger than much of the view, and the space, the codes a face
    // leaves empty and the paper past the last glyph are all paper: zooming in or out still shows
    // ink, and the glyph with ink under the pointer (or the view's centre) stays in view, laid out
    // anew below 1x or not.
    void zoomKeepsAGlyphInView() {
        QFETCH(QString, how);
        QFETCH(int, pixels);
        QFETCH(int, from);
        QFETCH(int, glyph);
        QFETCH(QPointF, pointer);
        QFETCH(int, to);
        QFETCH(bool, gdf);
        QFETCH(QString, cell);
        form_->SetFont(FixtureFont(pixels));
        chooseCell(*form_, cell);
        const CellMode mode = cell == "even" ? CellMode::Even : CellMode::Whole;
        if (gdf) {
            const QString path = QDir(dir_.path()).filePath(QStringLiteral("shown.gdf"));
            WriteGdFontFile(QFile::encodeName(path).toStdString(), form_->Font(), {}, mode);
            QVERIFY(dropFileOn(*form_, path));
            QTRY_VERIFY(control<QLabel>(*form_, "Label2")->text().startsWith("shown.gdf: "));
        }
        control<QLineEdit>(*form_, "EditSample")->clear(); // the glyph rows start at the top
        control<QCheckBox>(*form_, "CheckGrid")->setChecked(false); // ink and paper alone
        auto *image = control<TImage>(*form_, "Image1");
        auto *zoom = control<QSpinBox>(*form_, "SpinZoom");
        QWidget *viewport = image->viewport();
        QScrollBar *h = image->horizontalScrollBar(), *v = image->verticalScrollBar();
        const GdFont file = fileGlyphs(form_->Font(), mode);
        const int w = file.Header.w, cellHeight = file.Header.h;
        const auto scale = [&] { return image->Shrink() < 1 ? image->Shrink() : image->Zoom(); };
        const auto cellOf = [&](int index) {
            const int columns = image->WholeSize().width() / w;
            return QRect(index % columns * w, index / columns * cellHeight, w, cellHeight);
        };
        const auto offset = [&] { return QPointF(h->value(), v->value()); };
        const auto inView = [&] {
            return QRectF(offset() / scale(), QSizeF(viewport->size()) / scale());
        };
        const auto inked = [&](int index) {
            const std::size_t size = std::size_t(w) * cellHeight;
            const auto begin = file.Glyphs.begin() + std::ptrdiff_t(index * size);
            return std::any_of(begin, begin + std::ptrdiff_t(size), [](auto b) { return b != 0; });
        };
        zoom->setValue(from);
        QCOMPARE(image->Picture().size() == image->WholeSize(), pixels < 400); // drawn in parts
        if (glyph >= 0) {
            h->setValue(qRound(cellOf(glyph).left() * scale()));
            v->setValue(qRound(cellOf(glyph).top() * scale()));
        } else {
            h->setValue(h->maximum());
            v->setValue(v->maximum());
        }
        QPoint anchor = viewport->rect().center();
        if (how != "box" && glyph < 0) {
            anchor = QPoint(qRound(pointer.x() * viewport->width()),
                            qRound(pointer.y() * viewport->height()));
        } else if (how != "box") {
            const QRect cell = cellOf(glyph);
            const QPointF at(cell.left() + pointer.x() * w, cell.top() + pointer.y() * cellHeight);
            anchor = (at * scale() - offset()).toPoint();
        }
        QVERIFY(viewport->rect().contains(anchor));
        // Returns the glyph under the anchor, or -1 past the glyphs.
        const auto glyphUnder = [&] {
            const QPointF at = (QPointF(anchor) + offset()) / scale();
            const int columns = image->WholeSize().width() / w;
            const int index = int(at.x()) / w + int(at.y()) / cellHeight * columns;
            return int(at.x()) >= columns * w || index >= file.Header.nchars ? -1 : index;
        };
        if (how == "keys")
            QTest::mouseMove(viewport, anchor);
        for (int value = from; value != to;) {
            // Where a glyph cannot come under the anchor (the picture ends), the next step keeps
            // the one that did.
            const int under = glyphUnder();
            const int step = to > value ? 1 : -1;
            value += step;
            if (how == "box") {
                QTest::keyClick(zoom, step > 0 ? Qt::Key_Up : Qt::Key_Down);
            } else if (how == "wheel") {
                QWheelEvent event(anchor, viewport->mapToGlobal(anchor), QPoint(),
                                  QPoint(0, 120 * step), Qt::NoButton, Qt::ControlModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &event);
            } else {
                QTest::keyClick(form_.get(), step > 0 ? Qt::Key_Plus : Qt::Key_Minus,
                                Qt::ControlModifier);
            }
            const QString at = ZoomField::Text(value);
            QCOMPARE(zoom->value(), value);
            // Ink on the screen: black at a zoom, grey where a shrink mixes it with the white
            // paper (not the colour of the frame a focused preview has).
            const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int ink = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb p = shown.pixel(x, y);
                    ink += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 255;
                }
            QVERIFY2(ink > 0, qPrintable(QStringLiteral("no ink in view at ") + at));
            if (under >= 0 && inked(under))
                QVERIFY2(
                    inView().intersects(cellOf(under)),
                    qPrintable(QStringLiteral("glyph %1 out of view at %2").arg(under).arg(at)));
        }
    }

    // An empty encoding stands for the first entry of the list, cell is the index in the cell
    // list, and a cell width of 0 leaves the width field untouched.
    void optionsChangeThePicture_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<int>("cell");
        QTest::addColumn<int>("cellWidth");
        QTest::addColumn<int>("codes"); // index in the list: 32-255, 0-255, 32-126
        QTest::newRow("KOI8-R") << "KOI8-R" << false << 0 << 0 << 0;
        QTest::newRow("IBM866, smooth") << "IBM866" << true << 0 << 0 << 0;
        QTest::newRow("tight cell") << "" << false << 1 << 0 << 0;
        QTest::newRow("font metrics, ISO-8859-2") << "ISO-8859-2" << false << 2 << 0 << 0;
        QTest::newRow("even text") << "" << false << 3 << 0 << 0;
        QTest::newRow("even text 6 px wide, smooth") << "" << true << 3 << 6 << 0;
        QTest::newRow("codes 0-255, IBM437") << "IBM437" << false << 0 << 0 << 1;
        QTest::newRow("codes 32-126, even text 25 px wide") << "" << false << 3 << 25 << 2;
    }

    // Each control changes what the preview shows exactly as the same option changes the file.
    void optionsChangeThePicture() {
        QFETCH(QString, encoding);
        QFETCH(bool, smooth);
        QFETCH(int, cell);
        QFETCH(int, cellWidth);
        QFETCH(int, codes);
        form_->SetFont(FixtureInkFont(20));
        control<QLineEdit>(*form_, "EditSample")->clear();
        const int index = encoding.isEmpty()
                              ? 0
                              : control<QComboBox>(*form_, "ComboEncoding")->findText(encoding);
        QVERIFY(index >= 0);
        control<QComboBox>(*form_, "ComboEncoding")->setCurrentIndex(index);
        if (smooth)
            QTest::mouseClick(control<QCheckBox>(*form_, "CheckSmooth"), Qt::LeftButton, {},
                              control<QCheckBox>(*form_, "CheckSmooth")->rect().center());
        control<QComboBox>(*form_, "ComboCell")->setCurrentIndex(cell);
        if (cellWidth > 0)
            control<QSpinBox>(*form_, "SpinCellWidth")->setValue(cellWidth);
        control<QComboBox>(*form_, "ComboCodes")->setCurrentIndex(codes);
        const CellMode modes[] = {CellMode::Whole, CellMode::Tight, CellMode::Metrics,
                                  CellMode::Even};
        const GdCodeRange ranges[] = {{32, 255}, {0, 255}, {32, 126}};
        const CellChoice choice(modes[cell], cellWidth);
        QCOMPARE(form_->Cell(), modes[cell]);
        QCOMPARE(form_->Codes(), ranges[codes]);
        QCOMPARE(form_->Font().CodePage, encoding.toStdString());
        QCOMPARE(form_->Font().Smooth, smooth);
        TFont expected = FixtureInkFont(20);
        expected.CodePage = encoding.toStdString();
        expected.Smooth = smooth;
        // The picture is the control's size, less the scroll bar where the glyphs need one.
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        QVERIFY(picture.width() <= control<TImage>(*form_, "Image1")->width() &&
                picture.width() >= control<TImage>(*form_, "Image1")->width() - 30);
        QCOMPARE(firstDifference(picture,
                                 gridPicture(expected, choice, picture.size(), 0, ranges[codes])),
                 QString());
        // The status line gives the file's cell and size.
        const GdFont file = fileGlyphs(expected, choice, ranges[codes]);
        QCOMPARE(file.Header.nchars, ranges[codes].Count());
        const std::int64_t bytes =
            16 + std::int64_t{file.Header.nchars} * file.Header.w * file.Header.h;
        const QString status = control<QLabel>(*form_, "Label2")->text();
        QVERIFY2(
            status.contains(QStringLiteral("cell %1 x %2").arg(file.Header.w).arg(file.Header.h)),
            qPrintable(status));
        QVERIFY2(status.endsWith(GroupedNumber(bytes) +
                                 QStringLiteral(" bytes, hinting: native (best for this size)")),
                 qPrintable(status));
    }

    void sampleLineIsDrawnAsGdDrawsItWithTheFile_data() {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("missing"); // positions of characters the page lacks
        QTest::addColumn<bool>("even");
        QTest::addColumn<int>("codes"); // index in the list: 32-255, 0-255, 32-126
        QTest::newRow("Western") << "" << QStringLiteral("Ab\u00e9 1") << QList<int>{} << false
                                 << 0;
        QTest::newRow("Cyrillic in KOI8-R")
            << "KOI8-R" << QStringLiteral("\u0416\u0430 x") << QList<int>{} << false << 0;
        QTest::newRow("\u00e9 and \u20ac are not in KOI8-R")
            << "KOI8-R" << QStringLiteral("a\u00e9b\u20ac") << QList<int>{1, 3} << false << 0;
        QTest::newRow("even text") << "" << QStringLiteral("Wil 1") << QList<int>{} << true << 0;
        QTest::newRow("IBM437's smileys with codes 0-255")
            << "IBM437" << QStringLiteral("\u263a\u263bA\u2665") << QList<int>{} << true << 1;
        QTest::newRow("\u00e9 is not in codes 32-126")
            << "" << QStringLiteral("a\u00e9b") << QList<int>{} << false << 2;
    }

    void sampleLineIsDrawnAsGdDrawsItWithTheFile() {
        QFETCH(QString, encoding);
        QFETCH(QString, text);
        QFETCH(QList<int>, missing);
        QFETCH(bool, even);
        QFETCH(int, codes);
        const GdCodeRange ranges[] = {{32, 255}, {0, 255}, {32, 126}};
        control<QComboBox>(*form_, "ComboCell")->setCurrentIndex(even ? 3 : 0);
        control<QComboBox>(*form_, "ComboCodes")->setCurrentIndex(codes);
        control<QComboBox>(*form_, "ComboEncoding")
            ->setCurrentIndex(
                encoding.isEmpty()
                    ? 0
                    : control<QComboBox>(*form_, "ComboEncoding")->findText(encoding));
        control<QLineEdit>(*form_, "EditSample")->clear();
        control<QLineEdit>(*form_, "EditSample")
            ->insert(text); // as typed, through the input method for non-ASCII
        QCOMPARE(control<QLineEdit>(*form_, "EditSample")->text(), text);

        const TFont &font = form_->Font();
        const GdFont file =
            fileGlyphs(font, even ? CellMode::Even : CellMode::Whole, ranges[codes]);
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        const int w = file.Header.w, h = file.Header.h;
        const int columns = picture.width() / w;
        // The sample line is at the top; the glyph rows follow half a cell below it.
        const int top = 0, rowsTop = h + std::max(1, h / 2);
        const QSize rows(picture.width(), picture.height() - rowsTop);
        QCOMPARE(firstDifference(picture.copy(QRect(QPoint(0, rowsTop), rows)),
                                 gridPicture(font, even ? CellMode::Even : CellMode::Whole, rows,
                                             columns, ranges[codes])),
                 QString());
        // GD's drawing of the bytes the file's code page gives, in the font's colour.
        const GdSampleText sample =
            EncodeSampleText(text.toStdU32String(), font.EffectiveCodePage());
        QCOMPARE(int(sample.MissingAt.size()), missing.size());
        const GdTextPicture gd = DrawGdText(file, sample.Bytes);
        // The background, as in the gap under the sample line, is the ink's complement.
        const QRgb ink = picture.pixel(0, h) ^ 0xFFFFFF;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < gd.Width; ++x) {
                const int at = x / w;
                const bool framed = missing.contains(at);
                const bool edge = x % w == 0 || x % w == w - 1 || y == 0 || y == h - 1;
                const bool expectInk = framed ? edge : gd.Ink[std::size_t(y) * gd.Width + x] != 0;
                QVERIFY2(((picture.pixel(x, top + y) & 0xFFFFFF) == (ink & 0xFFFFFF)) == expectInk,
                         qPrintable(QStringLiteral("sample pixel %1,%2").arg(x).arg(y)));
            }
        const QString tip = control<QLineEdit>(*form_, "EditSample")->toolTip();
        for (int at : missing)
            QVERIFY2(tip.contains(QStringLiteral("\"%1\" (U+").arg(text.at(at))), qPrintable(tip));
        if (missing.isEmpty())
            QVERIFY(!tip.contains(QStringLiteral("Not in")));
    }

    // Where the glyphs do not fit, the sample line is still in view: it is above them, and the
    // glyph rows scroll under it.
    void theSampleLineIsInViewWhereTheGlyphsAreNot() {
        form_->SetFont(FixtureFont(30));
        control<QLineEdit>(*form_, "EditSample")->setText(QStringLiteral("AB"));
        auto *image = control<TImage>(*form_, "Image1");
        QTRY_VERIFY(image->verticalScrollBar()->isVisible());
        QCOMPARE(image->verticalScrollBar()->value(), 0);
        const GdFont file = fileGlyphs(form_->Font(), kDefaultCellMode, GdCodeRange{});
        const int h = file.Header.h;
        QVERIFY(image->WholeSize().height() > image->viewport()->height());
        QVERIFY(image->Visible().contains(QRect(0, 0, 2 * file.Header.w, h)));
        // The sample's ink is there, in the first cell height of the picture.
        const QImage picture = image->Picture();
        const QRgb background = picture.pixel(picture.width() - 1, h);
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2 * file.Header.w; ++x)
                ink += picture.pixel(x, y) != background;
        QVERIFY(ink > 0);
    }

    // A .gdf shown in the window draws the sample with its own glyphs.
    void aShownGdFontDrawsTheSampleWithItsGlyphs() {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("shown.gdf"));
        TFont font = FixtureFont(20);
        WriteGdFontFile(QFile::encodeName(path).toStdString(), font);
        form_->SetFont(FixtureFont(10)); // the window's font differs from the file's
        control<QLineEdit>(*form_, "EditSample")->setText(QStringLiteral("AB"));
        QVERIFY(dropFileOn(*form_, path));
        QTRY_VERIFY(
            control<QLabel>(*form_, "Label2")->text().startsWith(QStringLiteral("shown.gdf: ")));
        const GdFont file = LoadGdFontFile(QFile::encodeName(path).toStdString());
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        const int top = 0; // the sample line, above the glyphs
        const GdTextPicture gd = DrawGdText(file, "AB");
        const QRgb background = picture.pixel(picture.width() - 1, picture.height() - 1);
        int inkSeen = 0;
        for (int y = 0; y < gd.Height; ++y)
            for (int x = 0; x < gd.Width; ++x) {
                const bool ink = gd.Ink[std::size_t(y) * gd.Width + x] != 0;
                QCOMPARE(picture.pixel(x, top + y) != background, ink);
                inkSeen += ink;
            }
        QVERIFY(inkSeen > 0);
    }

    // A real drop of a font file: the window draws that file's face and names it.
    void droppingAFontFileDrawsItsFace() {
        const QString copy = QDir(dir_.path()).filePath(QStringLiteral("Dropped Fixture.TTF"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(kFixtureTtf, copy));
        changeFont(*form_, [&](TFont &f) { f.SetName("DejaVu Sans"); });
        QVERIFY(dropFileOn(*form_, copy));
        QTRY_COMPARE(form_->Font().FontFile, QFile::encodeName(copy).toStdString());
        QCOMPARE(form_->Font().Name(), std::string("Glyphorn Fixture"));
        QVERIFY2(control<QLabel>(*form_, "Label2")
                     ->text()
                     .contains(QStringLiteral("from Dropped Fixture.TTF")),
                 qPrintable(control<QLabel>(*form_, "Label2")->text()));
        TFont expected = form_->Font();
        control<QLineEdit>(*form_, "EditSample")->clear();
        QCOMPARE(firstDifference(control<TImage>(*form_, "Image1")->Picture(),
                                 gridPicture(expected, kDefaultCellMode,
                                             control<TImage>(*form_, "Image1")->size())),
                 QString());
    }

    // A file the program is started with is opened once the settings are loaded, whatever
    // font they hold: a font file is drawn, a .gdf shown.
    void aFileGivenAtStartIsOpenedAfterTheSettings_data() {
        QTest::addColumn<bool>("gdf");
        QTest::newRow("font file") << false;
        QTest::newRow(".gdf") << true;
    }

    void aFileGivenAtStartIsOpenedAfterTheSettings() {
        QFETCH(bool, gdf);
        // A folder of its own, so these settings do not become those of the windows that init()
        // opens in dir_.
        const QString folder = QDir(dir_.path()).filePath(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(folder));
        QFile ini(QDir(folder).filePath(QStringLiteral("settings.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The settings name a different font with no file. If they were applied after the given
        // file, they would replace it and the checks below would fail.
        ini.write("[Font]\nName=DejaVu Sans\nFile=\n");
        ini.close();
        QString path = kFixtureTtf;
        if (gdf) {
            path = QDir(folder).filePath(QStringLiteral("given.gdf"));
            WriteGdFontFile(QFile::encodeName(path).toStdString(), FixtureFont(10));
        }
        TForm1 started(folder);
        // Turned off at once, because a failing check returns from the test early and destroys
        // this window without going through cleanup().
        started.SetSaveOnExit(false);
        // The file is named before the window is shown, as at a real start, when no settings have
        // been applied yet.
        started.OpenAtStart(path);
        started.show();
        QTRY_VERIFY(started.IsActivated());
        if (gdf) {
            QTRY_VERIFY2(control<QLabel>(started, "Label2")
                             ->text()
                             .startsWith(QStringLiteral("given.gdf: ")),
                         qPrintable(control<QLabel>(started, "Label2")->text()));
        } else {
            QTRY_COMPARE(started.Font().FontFile, QFile::encodeName(path).toStdString());
            QCOMPARE(started.Font().Name(), std::string("Glyphorn Fixture"));
        }
    }

    // A dropped file that cannot be drawn is reported and changes nothing: one named like a font
    // that holds none, with the reader's reason; any other, with what the window opens.
    void aDroppedFileThatIsNoFontIsReported_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("said"); // parts of the message, the path first
        QTest::newRow("named like a font") << "bogus.otf" << QStringList{""};
        QTest::newRow("neither a font file nor a .gdf")
            << "notes.txt"
            << QStringList{"\" is not opened: the window opens font files (.ttf, ",
                           "and GD fonts (.gdf)"};
    }

    void aDroppedFileThatIsNoFontIsReported() {
        QFETCH(QString, name);
        QFETCH(QStringList, said);
        const QString path = QDir(dir_.path()).filePath(name);
        QVERIFY(writeFile(path, QByteArray("not a font")));
        const TFont before = form_->Font();
        SeenMessage error;
        ModalScript script({acceptMessage(error)});
        QVERIFY(dropFileOn(*form_, path));
        QTRY_COMPARE(script.answered(), 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(error.icon, QMessageBox::Critical);
        said[0] = QDir::toNativeSeparators(path) + said[0];
        for (const QString &part : said)
            QVERIFY2(error.text.contains(part), qPrintable(error.text));
        QVERIFY(form_->Font() == before);
    }

    // The preview takes the keyboard (arrows scroll, Ctrl++ zooms): with the focus it is framed.
    void thePreviewShowsItHasTheFocus() {
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto *image = control<TImage>(*form_, "Image1");
        control<QPushButton>(*form_, "Button2")->setFocus();
        QTRY_VERIFY(!image->hasFocus());
        const QImage without = image->viewport()->grab().toImage();
        image->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(image->hasFocus());
        const QImage with = image->viewport()->grab().toImage();
        QCOMPARE(with.size(), without.size());
        // The frame runs along the edges; the middle is the picture as before.
        int framed = 0;
        for (int x = 0; x < with.width(); ++x)
            framed += with.pixel(x, 1) != without.pixel(x, 1);
        QVERIFY2(framed > with.width() / 2, qPrintable(QString::number(framed)));
        const QPoint middle(with.width() / 2, with.height() / 2);
        QCOMPARE(with.pixel(middle), without.pixel(middle));
    }

    void aSampleLineLeftOutSaysWhy_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("20 px, a small file") << 20 << true;
        QTest::newRow("700 px, a file above 64 MiB") << 700 << false;
    }

    // GD's glyphs of a file above 64 MiB are not made for the sample line; the sample field and
    // the preview then say why in their tooltips, with the file's size.
    void aSampleLineLeftOutSaysWhy() {
        QFETCH(int, pixelSize);
        QFETCH(bool, drawn);
        form_->SetFont(FixtureFont(pixelSize));
        chooseCell(*form_, QStringLiteral("whole"));
        control<QLineEdit>(*form_, "EditSample")->setText(QStringLiteral("AB"));
        const CellSize cell = PreviewCell(form_->Font(), GdCharacterSet(), CellMode::Whole);
        const std::int64_t bytes = GdFontFileSize(cell, GdCodeRange{});
        QCOMPARE(bytes > 64 * 1024 * 1024, !drawn);
        const QString tip = control<QLineEdit>(*form_, "EditSample")->toolTip();
        const QString why = QStringLiteral("No sample line: the file would be %1 bytes, and the "
                                           "sample is drawn from files up to 64 MiB")
                                .arg(GroupedNumber(bytes));
        QCOMPARE(tip.startsWith(why), !drawn);
        QCOMPARE(control<TImage>(*form_, "Image1")->toolTip().startsWith(why), !drawn);
        // The picture ends under the glyph rows, or under a sample line half a cell below them.
        const QSize whole = control<TImage>(*form_, "Image1")->WholeSize();
        const QSize room =
            control<TImage>(*form_, "Image1")->RoomFor(whole.width(), whole.height(), 1);
        const int columns = std::max(1, room.width() / cell.Width);
        const int rows = (224 + columns - 1) / columns * cell.Height;
        const int withSample = rows + std::max(1, cell.Height / 2) + cell.Height;
        QCOMPARE(whole.height(), std::max(room.height(), drawn ? withSample : rows));
        // Cleared, the sample needs no word.
        control<QLineEdit>(*form_, "EditSample")->clear();
        QVERIFY(!control<QLineEdit>(*form_, "EditSample")
                     ->toolTip()
                     .startsWith(QStringLiteral("No sample")));
    }

    // A font file that cannot be drawn, given at start or typed into "Open font file...", is
    // reported with its own reason and changes nothing; a pipe is never opened, so the window
    // does not wait on it. (A file without read permission gives the reader's "Permission
    // denied" the same way; this process may be root, who reads every file.)
    void aFontFileThatCannotBeDrawnSaysWhy_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("typed"); // else given at start
        QTest::addColumn<QString>("words");
        // The words begin with the quotation mark that closes the path in the message. Joined to
        // the path below, they require the reason to follow the path directly.
        const struct {
            const char *kind, *words;
            bool typed;
        } rows[] = {
            {"missing", "\" does not exist.", false},
            {"pipe", "\": it is a named pipe (FIFO), not a regular file.", false},
            {"pipe", "\": it is a named pipe (FIFO), not a regular file.", true},
            {"folder", "\": Is a directory.", false},
            {"no font", "\" holds no font this program can read.", false},
            {"no font", "\" holds no font this program can read.", true},
        };
        for (const auto &row : rows)
            QTest::addRow("%s, %s", row.kind, row.typed ? "typed" : "given at start")
                << row.kind << row.typed << row.words;
    }

    void aFontFileThatCannotBeDrawnSaysWhy() {
        QFETCH(QString, kind);
        QFETCH(bool, typed);
        QFETCH(QString, words);
        // The extension is the same for each kind, so only what is found at the path decides the
        // reason given.
        const QString path = QDir(dir_.path()).filePath(kind + QStringLiteral(".ttf"));
        if (kind == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind != "missing")
            QVERIFY(writeFile(path,
                              kind == "no font" ? QByteArray("not a font") : readAll(kFixtureTtf)));
        if (kind == "unreadable") {
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
            if (QFileInfo(path).isReadable())
                QSKIP("this user reads any file (root): no file is unreadable");
        }
        // Runs however the test ends, also when a check returns early. The folder is shared, and
        // two kinds occur in two rows: mkfifo fails on a path that already exists, so a pipe left
        // behind would break the next row.
        const auto removeIt = qScopeGuard([&path] {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
        });
        const TFont before = form_->Font();
        SeenMessage error;
        if (typed) {
            // Two modal widgets open one after the other: the file dialog gets the path, then the
            // message box is recorded and closed. The answers must stand in that order.
            ModalScript script(
                {chooseFileIn(QStringLiteral("OpenFontFileDialog"), path), acceptMessage(error)});
            QTest::mouseClick(control<QPushButton>(*form_, "ButtonOpenFontFile"), Qt::LeftButton);
            QTRY_COMPARE(script.answered(), 2);
        } else {
            // No dialog is involved when the file is given at start, so the message box is the
            // first and only modal widget to answer.
            ModalScript script({acceptMessage(error)});
            form_->OpenAtStart(path);
            QTRY_COMPARE(script.answered(), 1);
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(error.icon, QMessageBox::Critical);
        // The message shows the path with the platform's separators, so the expected path is
        // converted the same way before the reason is appended.
        QVERIFY2(error.text.contains(QDir::toNativeSeparators(path) + words),
                 qPrintable(error.text));
        // The font is compared as a whole, so a failed file that changed only the font's file name
        // or its family would be noticed too.
        QVERIFY(form_->Font() == before);
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
    }

private:
    // Declared before form_ and so destroyed after it: a window still open when the test object
    // goes away does not lose its settings folder first.
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};

GLYPHORN_WINDOW_TEST_MAIN(PreviewControlsTest)
#include "preview_controls_test.moc"
