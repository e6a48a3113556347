// A .gdf shown in the main window, driven as a user drives it: "Open GD font...", a file dropped
// on the window, damaged files, the way back to the chosen font, and the save dialog's C filter.
#include "app/status_line.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/preview.h"
#include "tests/fixture_font.h"
#include "tests/test_files.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <sys/stat.h>

namespace {

using Bytes = QByteArray;

// Confirms the font dialog with what it shows.
ModalScript::Answer confirmFontDialog() {
    return [](QWidget *w) {
        w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// Returns the pixels the preview should show for a file whose first `complete` glyphs of
// w x h bytes follow the 16-byte header: glyph i at column i mod columns, row i div columns,
// ink wherever its byte is not 0. Computed from the bytes, independently of the program.
QImage expectedPicture(const Bytes &file, int complete, int w, int h, QSize size, QRgb ink,
                       QRgb paper) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(paper);
    const int columns = w > 0 ? std::max(1, size.width() / w) : 0;
    for (int i = 0; i < complete && columns > 0; ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QPoint at(w * (i % columns) + x, h * (i / columns) + y);
                if (picture.rect().contains(at) && file[16 + (i * h + y) * w + x] != 0)
                    picture.setPixel(at, ink);
            }
    return picture;
}

// Returns the picture UpdatePreview shows for font at size, in the default cell.
QImage renderedPicture(const TFont &font, QSize size) {
    TBitmap work(size.width(), size.height());
    RenderPreview(work, font, GdCharacterSet(), kDefaultCellMode);
    return pictureOf(work);
}

} // namespace

class GdFontViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Glyphorn"));
        QVERIFY(LoadFixtureFont());
    }

    void init() {
        QVERIFY(dir_.isValid());
        form_ = std::make_unique<TForm1>(dir_.path());
        form_->SetLauncher([](const QString &, const QString &) {});
        form_->show();
        QTRY_VERIFY(form_->IsActivated());
        form_->SetFont(FixtureFont(10));
        changeFont(*form_, [&](TFont &f) { f.Color = clRed; });
        // The glyph grid alone: the sample line under it has a test of its own.
        control<QLineEdit>(*form_, "EditSample")->clear();
        form_->UpdatePreview();
        // The redraw the first resize asked for comes after a while; pictures are compared after
        // it, so that it cannot change one under a test.
        QTRY_VERIFY(!control<QTimer>(*form_, "TimerResize")->isActive());
    }

    void cleanup() {
        form_->SetSaveOnExit(false);
        form_.reset();
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void theNewControlsLeaveTheDesignControlsInPlace() {
        auto *open = form_->findChild<QPushButton *>(QStringLiteral("OpenGdFont"));
        auto *status = form_->findChild<QLabel *>(QStringLiteral("Label2"));
        QVERIFY(open && status);
        QCOMPARE(open->text(), QStringLiteral("Open GD font..."));
        // The design size (471 x 285 scaled with the window font) and the smallest size.
        TForm1 fresh(dir_.path());
        fresh.SetSaveOnExit(false);
        // The design size, where the frame leaves the window that small, and the smallest.
        for (const QSize size :
             {fresh.size().expandedTo(form_->minimumSize()), form_->minimumSize()}) {
            form_->resize(size);
            const QString at = QStringLiteral("at %1 x %2").arg(size.width()).arg(size.height());
            QCOMPARE(form_->size(), size);
            // Between "Choose font" and the preview, above the caption.
            const QRect caption = control<QLabel>(*form_, "Label1")
                                      ->fontMetrics()
                                      .boundingRect(control<QLabel>(*form_, "Label1")->text())
                                      .translated(control<QLabel>(*form_, "Label1")->pos());
            QVERIFY2(open->geometry().top() >
                         control<QPushButton>(*form_, "Button2")->geometry().bottom(),
                     qPrintable(at));
            QVERIFY2(open->geometry().bottom() <
                         control<TImage>(*form_, "Image1")->geometry().top(),
                     qPrintable(at));
            QVERIFY2(open->geometry().bottom() < caption.top(), qPrintable(at));
            QVERIFY2(open->geometry().right() < form_->width(), qPrintable(at));
            // Under the preview, above "Generate fontfile".
            QVERIFY2(status->geometry().top() >
                         control<TImage>(*form_, "Image1")->geometry().bottom(),
                     qPrintable(at));
            QVERIFY2(status->geometry().bottom() <
                         control<QPushButton>(*form_, "Button1")->geometry().top(),
                     qPrintable(at));
            // Room for a few lines of the window's text, whatever font the machine draws it with.
            QVERIFY2(control<TImage>(*form_, "Image1")->height() >
                         4 * form_->fontMetrics().height(),
                     qPrintable(at));
        }
    }

    void openingAFileShowsItsCellsAndWhatGdMakesOfIt_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<int>("complete");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<QString>("status");
        const Bytes fixture = gdFontBytes(FixtureFont(10), CellMode::Whole);
        const Bytes odd = Bytes::fromRawData("\1\0\1\0\1\0\1\1\1\0\0\2\0\x09\0\xff\0\0", 18);
        QTest::newRow("a file of the converter")
            << fixture << 224 << QSize(8, 10)
            << "test.gdf: cell 8 x 10 pixels, 224 glyphs, codes 32 to 255; loadable by GD";
        QTest::newRow("any count and first code, any non-zero byte is ink")
            << gdFile(3, 200, 3, 2, odd) << 3 << QSize(3, 2)
            << "test.gdf: cell 3 x 2 pixels, 3 glyphs, codes 200 to 202; loadable by GD; note: 3 "
               "bytes of glyph data are neither 0 nor 1";
        QTest::newRow("a truncated body shows the complete glyphs")
            << fixture.left(fixture.size() - 85) << 222 << QSize(8, 10)
            << "test.gdf: cell 8 x 10 pixels, 222 of 224 glyphs complete, codes 32 to 253; not "
               "loadable by GD: the glyph data is 85 bytes short";
        QTest::newRow("bytes after the last glyph")
            << gdFile(3, 200, 3, 2, odd + "xyz") << 3 << QSize(3, 2)
            << "test.gdf: cell 3 x 2 pixels, 3 glyphs, codes 200 to 202; not loadable by GD: the "
               "file has 3 bytes after the last glyph";
        QTest::newRow("a big-endian header, read that way")
            << gdFile(3, 200, 3, 2, odd, true) << 3 << QSize(3, 2)
            << "test.gdf: cell 3 x 2 pixels, 3 glyphs, codes 200 to 202; not loadable by GD: the "
               "header is big-endian";
        QTest::newRow("a zero glyph count")
            << gdFile(0, 32, 8, 10, fixture.mid(16)) << 0 << QSize()
            << "test.gdf: not loadable by GD: the glyph count is 0; it must be positive";
        QTest::newRow("shorter than the header")
            << Bytes("\xe0\0\0\0\x20", 5) << 0 << QSize()
            << "test.gdf: not loadable by GD: the file is 5 bytes, shorter than the 16-byte header";
    }

    // The preview shows the file's own cells in the font colour; the line under it names the
    // file, its cell, its glyphs and GD's verdict; the file is never written; Generate waits
    // until a font is chosen again, which draws that font.
    void openingAFileShowsItsCellsAndWhatGdMakesOfIt() {
        QFETCH(Bytes, file);
        QFETCH(int, complete);
        QFETCH(QSize, cell);
        QFETCH(QString, status);
        const QString path = dir_.filePath(QStringLiteral("test.gdf"));
        QVERIFY(writeFile(path, file));
        auto *open = form_->findChild<QPushButton *>(QStringLiteral("OpenGdFont"));
        auto *line = form_->findChild<QLabel *>(QStringLiteral("Label2"));

        ModalScript script({chooseFileIn(QStringLiteral("OpenDialog"), path)});
        QTest::mouseClick(open, Qt::LeftButton);
        QCOMPARE(script.answered(), 1);

        QVERIFY2(line->text().startsWith(status), qPrintable(line->text()));
        const QImage expected =
            expectedPicture(file, complete, cell.width(), cell.height(),
                            control<TImage>(*form_, "Image1")->size(), 0xFF0000, 0x00FFFF);
        QCOMPARE(firstDifference(control<TImage>(*form_, "Image1")->Picture(), expected),
                 QString());
        QVERIFY(!control<QPushButton>(*form_, "Button1")->isEnabled());
        QVERIFY(control<QPushButton>(*form_, "Button2")->isEnabled());
        // The options draw the font, not the file: they are off, and the line says how to get
        // the font back.
        const char *const options[] = {"ComboEncoding", "CheckSmooth", "ComboCell", "ComboCodes"};
        for (const char *name : options)
            QVERIFY2(!control<QWidget>(*form_, name)->isEnabled(), name);
        QVERIFY(control<QPushButton>(*form_, "ButtonOpenFontFile")->isEnabled());
        QVERIFY2(line->text().endsWith(QStringLiteral("; Choose font or Font file... shows a font "
                                                      "again")),
                 qPrintable(line->text()));

        // A resize redraws the file, not the font.
        form_->resize(form_->width() + 40, form_->height() + 20);
        QTRY_COMPARE(control<TImage>(*form_, "Image1")->Picture().size(),
                     control<TImage>(*form_, "Image1")->size());
        QVERIFY(line->text().startsWith(status));

        ModalScript fontDialog({confirmFontDialog()});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(fontDialog.answered(), 1);
        // The line describes the chosen font again, as the preview draws it.
        QVERIFY2(line->text().startsWith(QStringLiteral("Glyphorn Fixture, 10 px, cell ")),
                 qPrintable(line->text()));
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
        for (const char *name : options)
            QVERIFY2(control<QWidget>(*form_, name)->isEnabled(), name);
        QCOMPARE(firstDifference(
                     control<TImage>(*form_, "Image1")->Picture(),
                     renderedPicture(form_->Font(), control<TImage>(*form_, "Image1")->size())),
                 QString());
        QCOMPARE(readAll(path), file);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.gdf"});
    }

    void cancellingTheOpenDialogChangesNothing() {
        // A redraw still pending from the window's first resize would change the picture.
        QTRY_VERIFY(!control<QTimer>(*form_, "TimerResize")->isActive());
        const qint64 picture = control<TImage>(*form_, "Image1")->Picture().cacheKey();
        ModalScript script({[](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); }});
        QTest::mouseClick(form_->findChild<QPushButton *>(QStringLiteral("OpenGdFont")),
                          Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QCOMPARE(control<TImage>(*form_, "Image1")->Picture().cacheKey(), picture);
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
    }

    void droppingAFileOnTheWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("opened");
        QTest::newRow(".gdf") << "dropped.gdf" << true;
        QTest::newRow(".GDF in capitals") << "DROPPED.GDF" << true;
        // Taken, to say what the window opens.
        QTest::newRow("neither a .gdf nor a font") << "dropped.txt" << false;
    }

    // A real drop through the window: the platform's drag events, routed by Qt to the widget
    // under the pointer that takes drops.
    void droppingAFileOnTheWindow() {
        QFETCH(QString, name);
        QFETCH(bool, opened);
        const Bytes file = gdFile(3, 200, 3, 2, Bytes(18, '\1'));
        const QString path = dir_.filePath(name);
        QVERIFY(writeFile(path, file));
        const qint64 before = control<TImage>(*form_, "Image1")->Picture().cacheKey();

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QWindow *window = form_->windowHandle();
        QVERIFY(window);
        const QPoint over = control<TImage>(*form_, "Image1")->geometry().center();
        QDragEnterEvent enter(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        QVERIFY(move.isAccepted());
        SeenMessage refused;
        ModalScript script({acceptMessage(refused)});
        QDropEvent drop(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        QVERIFY(drop.isAccepted());
        if (opened) {
            auto *line = form_->findChild<QLabel *>(QStringLiteral("Label2"));
            QTRY_VERIFY2(line->text().startsWith(name + QStringLiteral(": cell 3 x 2 pixels")),
                         qPrintable(line->text()));
            QCOMPARE(firstDifference(control<TImage>(*form_, "Image1")->Picture(),
                                     expectedPicture(file, 3, 3, 2,
                                                     control<TImage>(*form_, "Image1")->size(),
                                                     0xFF0000, 0x00FFFF)),
                     QString());
            QCOMPARE(script.answered(), 0);
        } else {
            QTRY_COMPARE(script.answered(), 1);
            QVERIFY2(refused.text.contains(QStringLiteral("is not opened: the window opens")),
                     qPrintable(refused.text));
            QCOMPARE(control<TImage>(*form_, "Image1")->Picture().cacheKey(), before);
        }
    }

    // A header announcing glyphs too large for any picture (and no glyph bytes) is described
    // once, on the line under the preview, as "glyphorn-cli info" says it, without a message
    // box, also when the window is resized; the preview shows the file's glyphs (none), not
    // those of the font shown before, and the sample line is left out.
    void aHeaderOfAbsurdSizeIsDescribedOnceAndShownAsItIs_data() {
        QTest::addColumn<Bytes>("file");
        QTest::addColumn<QString>("problem");
        QTest::newRow("2 glyphs of 2147483647 x 1")
            << gdFile(2, 32, 2147483647, 1, Bytes())
            << "2 glyphs of 2147483647 x 1 pixels need 4294967294 bytes, more than GD can load "
               "(2,147,483,647)";
        QTest::newRow("1 glyph of 1 x 2147483647")
            << gdFile(1, 65, 1, 2147483647, Bytes()) << "the glyph data is 2147483647 bytes short";
        QTest::newRow("2 glyphs of 20000 x 20000, a loadable size, 16 bytes of them")
            << gdFile(2, 65, 20000, 20000, Bytes(16, '\1'))
            << "the glyph data is 799999984 bytes short";
        QTest::newRow("1 glyph of 65536 x 65536, 2 bytes of it")
            << gdFile(1, 65, 65536, 65536, Bytes(2, '\1'))
            << "1 glyph of 65536 x 65536 pixels need 4294967296 bytes, more than GD can load "
               "(2,147,483,647)";
    }

    void aHeaderOfAbsurdSizeIsDescribedOnceAndShownAsItIs() {
        QFETCH(Bytes, file);
        QFETCH(QString, problem);
        const QString path = dir_.filePath(QStringLiteral("absurd.gdf"));
        QVERIFY(writeFile(path, file));
        control<QLineEdit>(*form_, "EditSample")->setText(QStringLiteral("AB"));
        auto *line = form_->findChild<QLabel *>(QStringLiteral("Label2"));
        SeenMessage box;
        ModalScript script({chooseFileIn(QStringLiteral("OpenDialog"), path), acceptMessage(box),
                            acceptMessage(box)});
        QTest::mouseClick(control<QPushButton>(*form_, "OpenGdFont"), Qt::LeftButton);
        form_->resize(form_->width() + 40, form_->height() + 20);
        QTRY_VERIFY(!control<QTimer>(*form_, "TimerResize")->isActive());
        QTest::qWait(100);
        QCOMPARE(script.answered(), 1);
        QVERIFY2(box.text.isEmpty(), qPrintable(box.text));
        QVERIFY2(line->text().startsWith(QStringLiteral("absurd.gdf: ")), qPrintable(line->text()));
        QVERIFY2(line->text().contains(QStringLiteral("not loadable by GD: ") + problem),
                 qPrintable(line->text()));
        // However narrow, the line drawn fits and keeps the file's name in sight: a line too
        // long for its figures alone is cut in its middle.
        auto *status = control<StatusLine>(*form_, "Label2");
        const QFontMetrics metrics = status->fontMetrics();
        for (const int width : {status->width(), 300, 160}) {
            status->resize(width, status->height());
            const QString shown = status->Shown();
            QVERIFY2(shown.startsWith(QStringLiteral("absu")), qPrintable(shown));
            QVERIFY2(shown == line->text() || shown.contains(QChar(0x2026)), qPrintable(shown));
            QVERIFY2(metrics.horizontalAdvance(shown) <= status->contentsRect().width(),
                     qPrintable(shown));
        }
        // Nothing of the font shown before: the paper colour alone, the glyphs being absent.
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        QVERIFY(!picture.isNull());
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                QVERIFY2((picture.pixel(x, y) & 0xFFFFFF) == 0x00FFFF,
                         qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        // Scrolled to the far end, where a sample line would be, still no box.
        for (QScrollBar *bar : control<TImage>(*form_, "Image1")->findChildren<QScrollBar *>())
            bar->setValue(bar->maximum());
        QTest::qWait(100);
        QCOMPARE(script.answered(), 1);
        QVERIFY2(box.text.isEmpty(), qPrintable(box.text));
    }

    void anUnreadableFileIsReportedAndChangesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how"); // dropped, typed (into the open dialog) or at start
        QTest::addColumn<QString>("words");
        QTest::newRow("a folder, dropped") << "folder" << "dropped" << "\": Is a directory.";
        QTest::newRow("a pipe, typed")
            << "pipe" << "typed" << "\": it is a named pipe (FIFO), not a regular file.";
        QTest::newRow("a pipe, given at start")
            << "pipe" << "at start" << "\": it is a named pipe (FIFO), not a regular file.";
        QTest::newRow("missing, given at start") << "missing" << "at start" << "\" does not exist";
    }

    // A .gdf that cannot be read at all is reported with its reason; a pipe is never opened, so
    // the window does not wait on it. The window shows what it showed and stays usable.
    void anUnreadableFileIsReportedAndChangesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(QString, words);
        const QString path = dir_.filePath(kind + QStringLiteral(".gdf"));
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
        const qint64 before = control<TImage>(*form_, "Image1")->Picture().cacheKey();
        const QString statusBefore = form_->findChild<QLabel *>(QStringLiteral("Label2"))->text();
        SeenMessage error;
        if (how == "typed") {
            ModalScript script(
                {chooseFileIn(QStringLiteral("OpenDialog"), path), acceptMessage(error)});
            QTest::mouseClick(control<QPushButton>(*form_, "OpenGdFont"), Qt::LeftButton);
            QTRY_COMPARE(script.answered(), 2);
        } else {
            ModalScript script({acceptMessage(error)});
            if (how == "dropped")
                QVERIFY(dropFileOn(*form_, path));
            else
                form_->OpenAtStart(path);
            QTRY_COMPARE(script.answered(), 1);
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(error.icon, QMessageBox::Critical);
        QVERIFY2(error.text.contains(path + words), qPrintable(error.text));
        QCOMPARE(control<TImage>(*form_, "Image1")->Picture().cacheKey(), before);
        QCOMPARE(form_->findChild<QLabel *>(QStringLiteral("Label2"))->text(), statusBefore);
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
    }

    void savingAsCSource_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("written");
        const QString c = QStringLiteral("C source for libgd (*.c)");
        const QString gd = QStringLiteral("GD Font (*.gdf)");
        QTest::newRow("C filter, no extension typed")
            << c << "my font" << QStringList{"my font.c", "my font.h"};
        QTest::newRow("C filter, another extension kept")
            << c << "font.txt" << QStringList{"font.h", "font.txt"};
        QTest::newRow("GD filter, a name ending in .C")
            << gd << "upper.C" << QStringList{"upper.C", "upper.h"};
        QTest::newRow("GD filter, no extension") << gd << "plain" << QStringList{"plain.gdf"};
    }

    // The C filter writes the C source and its header, the same bytes the command line writes for
    // the same font and name; ".gdf" is appended only under the GD filter.
    void savingAsCSource() {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QStringList, written);
        QDir(dir_.path()).mkpath(QStringLiteral("window"));
        QDir(dir_.path()).mkpath(QStringLiteral("cli"));
        const QString windowDir = dir_.filePath(QStringLiteral("window"));
        SeenMessage done;
        ModalScript script(
            {saveWithFilter(filter, windowDir + QLatin1Char('/') + typed), acceptMessage(done)});
        // The window stays live while the glyphs are drawn, with Generate and Choose disabled.
        bool sawGenerating = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!control<QPushButton>(*form_, "Button1")->isEnabled() &&
                !QApplication::activeModalWidget())
                sawGenerating =
                    sawGenerating || !control<QPushButton>(*form_, "Button2")->isEnabled();
        });
        watch.start(0);
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        watch.stop();
        QCOMPARE(script.answered(), 2);
        QVERIFY(sawGenerating);
        QVERIFY2(done.text.startsWith(QStringLiteral("Fontfile generated!\n")),
                 qPrintable(done.text));
        QCOMPARE(QDir(windowDir).entryList(QDir::Files), written);
        if (written.size() == 1) {
            QCOMPARE(readAll(windowDir + QLatin1Char('/') + written[0]),
                     gdFontBytes(form_->Font()));
            return;
        }

        const QString cliSource =
            dir_.filePath(QStringLiteral("cli/")) +
            written.filter(QRegularExpression(QStringLiteral("\\.[^h]+$")))[0];
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromUtf8(kTestFontsConf));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(GLYPHORN_CLI),
                  {"convert", "--font", "Glyphorn Fixture", "--pixel-size", "10", "--color",
                   "FF0000", "--format", "c", "--quiet", "-o", cliSource});
        QVERIFY(cli.waitForFinished(60000));
        QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
        for (const QString &name : written) {
            const Bytes mine = readAll(windowDir + QLatin1Char('/') + name);
            QVERIFY2(mine.contains("gdFontPtr gdFontGet"), qPrintable(name));
            QCOMPARE(mine, readAll(dir_.filePath(QStringLiteral("cli/")) + name));
        }
    }

private:
    QTemporaryDir dir_;
    std::unique_ptr<TForm1> form_;
};

GLYPHORN_WINDOW_TEST_MAIN(GdFontViewTest)
#include "gd_font_view_test.moc"
