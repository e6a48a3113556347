// The window under a desktop theme with a large font (qt6ct with a large general font, as a
// desktop configures it): the window's text follows it, and the line under the preview keeps
// the window's font in red too, and shows its figures whole. The theme is chosen before the
// application starts, so this program has one test of its own.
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

    // A face that is not installed is drawn by a substitute, named in red.
    void theRedStatusLineKeepsTheWindowFont() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto form = startWindow(dir.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        form->resize(form->minimumSize());
        changeFont(*form, [](TFont &f) { f.SetName("No Such Face"); });
        form->UpdatePreview();
        auto *status = control<StatusLine>(*form, "Label2");
        const QString whole = status->text();
        QVERIFY2(whole.startsWith(QStringLiteral("Substitute: ")), qPrintable(whole));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0xb0, 0x00, 0x00));
        // The window's text is as large as the desktop's, as every dialog's is, and whole at the
        // smallest size.
        QCOMPARE(QFontInfo(form->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
        for (const char *button : {"Button1", "Button2", "Button3", "ButtonCopyCommand"})
            QVERIFY2(control<QWidget>(*form, button)->width() >=
                         control<QWidget>(*form, button)->sizeHint().width(),
                     button);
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
