// The window under a desktop theme whose font differs from the window's (qt6ct with a large
// general font, as a desktop configures it): the line under the preview keeps the window's font
// in red too, and shows its figures whole. The theme is chosen before the application starts,
// so this program has one test of its own.
#include "app/status_line.h"
#include "tests/fixture_font.h"
#include "tests/window_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kDesktopPoints = 14;

} // namespace

class DesktopFontTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QApplication::font().pointSize() != kDesktopPoints)
            QSKIP("the qt6ct platform theme did not load (scripts/install-deps.sh installs "
                  "qt6ct)");
        QVERIFY(LoadFixtureFont());
    }

    // The design font's face is not installed, so the line names a substitute, in red.
    void theRedStatusLineKeepsTheWindowFont() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto form = startWindow(dir.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        form->resize(form->minimumSize());
        form->UpdatePreview();
        auto *status = control<StatusLine>(*form, "Label2");
        const QString whole = status->text();
        QVERIFY2(whole.startsWith(QStringLiteral("Substitute: ")), qPrintable(whole));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0xb0, 0x00, 0x00));
        QVERIFY(QFontInfo(form->font()).pixelSize() < QFontInfo(QApplication::font()).pixelSize());
        QCOMPARE(QFontInfo(status->font()).pixelSize(), QFontInfo(form->font()).pixelSize());
        QCOMPARE(QFontInfo(status->font()).family(), QFontInfo(form->font()).family());
        const QString figures = whole.mid(whole.indexOf(QStringLiteral(" px, cell ")));
        QVERIFY2(status->Shown().endsWith(figures), qPrintable(status->Shown()));
        QVERIFY(status->fontMetrics().horizontalAdvance(status->Shown()) <=
                status->contentsRect().width());
    }
};

int main(int argc, char *argv[]) {
    useTestFonts();
    // qt6ct reads its settings from the user's configuration folder, here a fresh one.
    QTemporaryDir config;
    if (!config.isValid() || !QDir(config.path()).mkpath(QStringLiteral("qt6ct")))
        return 1;
    QFile settings(config.filePath(QStringLiteral("qt6ct/qt6ct.conf")));
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write(QStringLiteral("[Appearance]\nstyle=Fusion\n[Fonts]\n"
                                  "general=\"DejaVu Sans,%1,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"\n")
                       .arg(kDesktopPoints)
                       .toUtf8());
    settings.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
    QApplication app(argc, argv);
    UnexpectedModalWatch watch;
    DesktopFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_font_test.moc"
