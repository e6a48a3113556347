// System colours: the classic scheme for the command line and the drawing layer alone, the
// application's palette once the window exists.
#include "graphics/color.h"
#include "tests/test_files.h"
#include "tests/window_support.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

class PaletteColorsTest : public QObject {
    Q_OBJECT

private slots:
    // A palette unlike the classic scheme in every role, so each case tells which one answered.
    void initTestCase() {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Text, QColor(0x12, 0x34, 0x56));
        palette.setColor(QPalette::Base, QColor(0xFE, 0xDC, 0xBA));
        palette.setColor(QPalette::Button, QColor(0x21, 0x43, 0x65));
        palette.setColor(QPalette::Highlight, QColor(0x0F, 0x1E, 0x2D));
        QApplication::setPalette(palette);
    }

    void classicSchemeWithoutTheWindow_data() { systemColors(); }
    void classicSchemeWithoutTheWindow() {
        QFETCH(int, color);
        QFETCH(int, classic);
        QCOMPARE(ColorToRGB(color), classic);
    }

    void theWindowResolvesThemFromItsPalette_data() { systemColors(); }
    void theWindowResolvesThemFromItsPalette() {
        QFETCH(int, color);
        QFETCH(int, windowColor);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TForm1 form(dir.path());
        form.SetSaveOnExit(false);
        QCOMPARE(ColorToRGB(color), windowColor);
    }

private:
    void systemColors() {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("classic");
        QTest::addColumn<int>("windowColor");
        QTest::newRow("window text")
            << int(clWindowText) << int(clBlack) << int(RGBColor(0x12, 0x34, 0x56));
        QTest::newRow("window") << int(clWindow) << int(clWhite) << int(RGBColor(0xFE, 0xDC, 0xBA));
        QTest::newRow("button face")
            << int(clBtnFace) << int(RGBColor(240, 240, 240)) << int(RGBColor(0x21, 0x43, 0x65));
        QTest::newRow("highlight") << int(clSystemColor | 13) << int(RGBColor(0, 120, 215))
                                   << int(RGBColor(0x0F, 0x1E, 0x2D));
        // Grey text has no palette role: the classic value in the window too.
        QTest::newRow("grey text") << int(clSystemColor | 17) << int(RGBColor(160, 160, 160))
                                   << int(RGBColor(160, 160, 160));
        QTest::newRow("direct colour") << int(clRed) << int(clRed) << int(clRed);
    }
};

GLYPHORN_WINDOW_TEST_MAIN(PaletteColorsTest)
#include "palette_colors_test.moc"
