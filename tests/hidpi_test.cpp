// The window on a screen of 1.25 device pixels per logical pixel (Xft.dpi 120, or a desktop's
// scale): the preview shows each pixel of the file as exactly zoom x zoom device pixels, and
// points stay at 96 pixels per inch, as the command line takes them. The scale is chosen before
// the application starts, so this program has one test of its own.
#include "tests/fixture_font.h"
#include "tests/window_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr double kRatio = 1.25;

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(LoadFixtureFont());
        QVERIFY(dir_.isValid());
        form_ = startWindow(dir_.path());
        QVERIFY(form_);
        form_->SetSaveOnExit(false);
        if (!qFuzzyCompare(form_->devicePixelRatioF(), kRatio))
            QSKIP("the platform did not take QT_SCALE_FACTOR");
    }

    void cleanupTestCase() { form_.reset(); }

    // Each pixel of the picture is zoom x zoom device pixels, never 1 here and 2 there: the
    // fixture's rectangles on whole pixels come out as exact squares.
    void eachFilePixelIsZoomByZoomDevicePixels_data() {
        QTest::addColumn<int>("zoom");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
        QTest::newRow("3x") << 3;
    }

    void eachFilePixelIsZoomByZoomDevicePixels() {
        QFETCH(int, zoom);
        form_->SetFont(FixtureFont(10));
        control<QLineEdit>(*form_, "EditSample")->clear();
        control<QSpinBox>(*form_, "SpinZoom")->setValue(zoom);
        form_->UpdatePreview();
        auto *image = control<TImage>(*form_, "Image1");
        // Seen from the picture's top left corner.
        image->horizontalScrollBar()->setValue(0);
        image->verticalScrollBar()->setValue(0);
        const QImage picture = image->Picture();
        const QImage shown =
            image->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), (QSizeF(image->viewport()->size()) * kRatio).toSize());
        const QImage expected =
            picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QRect area = QRect(QPoint(), shown.size()).intersected(expected.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                    QFAIL(qPrintable(QStringLiteral("device pixel %1,%2 differs").arg(x).arg(y)));
        // At 1x the picture is laid out for the view's device pixels, not its logical ones.
        if (zoom == 1)
            QVERIFY(picture.width() > image->viewport()->width() * 1.2);
    }

    // The zoom's anchor and the part in view are reckoned in device pixels: zooming in at a large
    // size, by the box around the view's centre among the codes the face leaves empty or by the
    // wheel over the paper above a glyph, still shows ink, although both start over paper.
    void zoomingInKeepsInkInView_data() {
        QTest::addColumn<bool>("wheel");
        QTest::addColumn<int>("row"); // of glyphs, at the top of the view
        QTest::newRow("the box") << false << 40;
        QTest::newRow("the wheel") << true << 0;
    }

    void zoomingInKeepsInkInView() {
        QFETCH(bool, wheel);
        QFETCH(int, row);
        form_->SetFont(FixtureFont(200));
        control<QLineEdit>(*form_, "EditSample")->clear();
        auto *zoom = control<QSpinBox>(*form_, "SpinZoom");
        zoom->setValue(1);
        auto *image = control<TImage>(*form_, "Image1");
        image->horizontalScrollBar()->setValue(0);
        image->verticalScrollBar()->setValue(row * 200); // the fixture's cells are 200 high
        // Over the paper above the second glyph, in logical pixels.
        const QPointF pointer(160 * 1.45 / kRatio, 40 / kRatio);
        for (int value = 2; value <= 6; ++value) {
            if (wheel) {
                QWheelEvent event(pointer, image->viewport()->mapToGlobal(pointer), QPoint(),
                                  QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(image->viewport(), &event);
            } else {
                QTest::keyClick(zoom, Qt::Key_Up);
            }
            QCOMPARE(zoom->value(), value);
            const QImage shown =
                image->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            bool ink = false;
            for (int y = 0; y < shown.height() && !ink; ++y)
                for (int x = 0; x < shown.width() && !ink; ++x)
                    ink = (shown.pixel(x, y) & 0xFFFFFF) == 0;
            QVERIFY2(ink, qPrintable(QStringLiteral("no ink at %1x").arg(value)));
        }
    }

    // Points become pixels at 96 per inch, whatever the screen; the font dialog shows both.
    void pointsStayAt96PixelsPerInch() {
        TForm1 fresh(dir_.path());
        fresh.SetSaveOnExit(false);
        QCOMPARE(fresh.Font().PixelsPerInch, 96);
        QCOMPARE(fresh.Font().Size(), 10);
        QCOMPARE(fresh.Font().PixelSize(), 13);
        QString said;
        ModalScript script({[&said](QWidget *w) {
            said = w->findChild<QLabel *>(QStringLiteral("pixelSize"))->text();
            qobject_cast<QDialog *>(w)->reject();
        }});
        fresh.Button2Click();
        QCOMPARE(script.answered(), 1);
        QCOMPARE(said,
                 QStringLiteral("10 pt = 13 px, at 96 pixels per inch as glyphorn-cli --size"));
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};

int main(int argc, char *argv[]) {
    useTestFonts();
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
    QApplication app(argc, argv);
    UnexpectedModalWatch watch;
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hidpi_test.moc"
