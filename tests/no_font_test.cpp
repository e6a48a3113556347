// The window on a machine whose fontconfig lists no font at all: the design font cannot be
// drawn, which is said once, and the window stays usable. The font configuration is chosen
// before the application starts, so this program has one test of its own.
#include "tests/window_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class NoFontTest : public QObject {
    Q_OBJECT

private slots:
    void theStartSaysOnceThatNothingDrawsTheFont() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList seen;
        ModalScript script({[&seen](QWidget *w) {
                                seen << qobject_cast<QMessageBox *>(w)->text();
                                qobject_cast<QMessageBox *>(w)->accept();
                            },
                            [&seen](QWidget *w) {
                                seen << qobject_cast<QMessageBox *>(w)->text();
                                qobject_cast<QMessageBox *>(w)->accept();
                            }});
        auto form = startWindow(dir.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        QTRY_VERIFY(!seen.isEmpty());
        // The resize timer and any later redraw have had their turn.
        QTest::qWait(600);
        QCOMPARE(seen.size(), 1);
        form->resize(form->width() + 30, form->height());
        QTest::qWait(400);
        QCOMPARE(seen.size(), 1);
    }
};

int main(int argc, char *argv[]) {
    useTestFonts(); // then the font setup of its own
    // A fontconfig of no fonts: no folder to look in, its cache in a folder of its own.
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    QFile file(config.filePath(QStringLiteral("fonts.conf")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>%1</cachedir>\n"
                              "</fontconfig>\n")
                   .arg(config.filePath(QStringLiteral("cache")))
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(file.fileName()));
    QApplication app(argc, argv);
    UnexpectedModalWatch watch;
    NoFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "no_font_test.moc"
