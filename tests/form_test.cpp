// The main window driven as a user drives it: buttons, dialogs, message boxes and resizing.
#include "app/status_line.h"
#include "gdfont/gd_font_file.h"
#include "glyphorn_version.h"
#include "graphics/font_face.h"
#include "tests/fixture_font.h"
#include "tests/packaged_fonts.h"
#include "tests/test_files.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Types name into the save dialog and confirms it, as a user would.
ModalScript::Answer saveAs(const QString &name) {
    // The lambda holds its own copy of name, because it runs later, when the dialog is open and
    // saveAs has long returned. A failed QVERIFY2 in a lambda leaves just the lambda: the test is
    // marked as failed, but the function that made the script goes on.
    return [name](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY2(dialog, qPrintable(describeModal(w)));
        chooseFile(dialog, name);
    };
}

// Records the question a message box asks into seen and answers it Yes or No.
ModalScript::Answer answer(bool yes, QString &seen) {
    // yes is copied and seen is held by reference, so the caller's string has to live until the
    // box has been answered. If the modal widget is not a message box with the wanted button,
    // nothing is clicked and seen keeps its old text, which the caller's comparison then shows.
    return [yes, &seen](QWidget *w) {
        const auto button = yes ? QMessageBox::Yes : QMessageBox::No;
        if (QMessageBox *box = messageBoxWith(w, button)) {
            // The text is read before the click, since the click ends the box.
            seen = box->text();
            box->button(button)->click();
        }
    };
}

// Records the folder the save dialog opens in and cancels it.
ModalScript::Answer seeFolderAndCancel(QString &folder) {
    // The folder is read while the dialog is still open and before the reject. The string behind
    // the reference belongs to the test and is compared after the click on the window's button has
    // returned.
    return [&folder](QWidget *w) {
        folder = qobject_cast<QFileDialog *>(w)->directory().absolutePath();
        qobject_cast<QDialog *>(w)->reject();
    };
}

// Works on whatever derives from QDialog: the tests use it for the save dialog and, through the
// Alt+C mnemonic, for the font dialog.
ModalScript::Answer cancelDialog() {
    return [](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); };
}

} // namespace

// Drives one window per test. Qt Test calls initTestCase once, then init before and cleanup after
// each test function and each row of its _data slot. A test first builds a ModalScript with the
// answers in the order the dialogs will appear and then clicks. The click returns when the dialogs
// are closed, so the script has to exist beforehand, and answered() and the captured variables are
// checked afterwards.
class FormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first init. The fixture font has to be loaded here because init
    // already draws with FixtureFont(10). If this slot fails, Qt Test runs none of the test
    // functions.
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Glyphorn"));
        QLocale::setDefault(QLocale::c()); // numbers grouped as 89,392
        QVERIFY(LoadFixtureFont());
    }

    // Besides Qt Test, theSaveDialogOpensInTheFolderOfTheLastSave calls this to start the window
    // again on the same folder, so it must not rely on the folder being empty.
    void init() {
        QVERIFY(dir_.isValid());
        form_ = std::make_unique<TForm1>(dir_.path());
        // The launcher is called when a reset is carried out, as the closing test counts. The
        // empty one lets a test get that far without anything being started.
        form_->SetLauncher([](const QString &, const QString &) {});
        form_->SetFont(FixtureFont(10));
        form_->show();
        // Runs the event loop until the window reports its activation or the wait times out. The
        // font is set once more after it, so a test begins with the 10 pixel fixture whatever the
        // activation step did to the font.
        QTRY_VERIFY(form_->IsActivated());
        form_->SetFont(FixtureFont(10));
    }

    // Runs after failed tests too. The order matters: saving is switched off and the window
    // destroyed first, so that nothing is written into the folder after it is emptied. The folder
    // is then made again because dir_ lives for the whole run and the next init passes the same
    // path to a new window.
    void cleanup() {
        form_->SetSaveOnExit(false);
        form_.reset();
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    // Builds a second window on the still unused folder, so there are no stored settings and the
    // values seen are the built-in ones. It is never shown, and init's changes to form_ do not
    // reach it.
    void startsWithTheDesignWindow() {
        TForm1 fresh(dir_.path());
        // The literals around GLYPHORN_VERSION are joined by the preprocessor's string
        // concatenation. The blank after the version makes the match end there, so a title with
        // 1.20 would not pass for version 1.2.
        QVERIFY(fresh.windowTitle().startsWith(QStringLiteral("Glyphorn " GLYPHORN_VERSION " ")));
        QCOMPARE(control<QPushButton>(fresh, "Button1")->text(),
                 QStringLiteral("&Generate fontfile"));
        QCOMPARE(control<QPushButton>(fresh, "Button2")->text(), QStringLiteral("&Choose font"));
        QCOMPARE(control<QPushButton>(fresh, "Button3")->text(),
                 QStringLiteral("&Reset all settings to default"));
        QCOMPARE(fresh.Characters(), GdCharacterSet());
        QCOMPARE(fresh.Font().Name(), std::string("MS Sans Serif"));
        // A height of -13 pixels is the 10 point size at 96 dots per inch: 10 x 96 / 72 = 13.3,
        // rounded to 13.
        QCOMPARE(fresh.Font().Height(), -13);
        QVERIFY(fresh.Font().Style == TFontStyles{fsBold});
        QCOMPARE(fresh.Font().Color, clWindowText);
        QVERIFY(fresh.minimumWidth() >= 471 && fresh.minimumHeight() >= 229);
        // The window is destroyed at the end of this function, and with saving on it would leave a
        // settings file in the folder.
        fresh.SetSaveOnExit(false);
    }

    // Follows a whole successful run: the name proposed, the question about the old file, the
    // state of the buttons during the writing, the closing message and the bytes on disk.
    void generateWritesTheFileReplacingAnOldOne() {
        const QString target = dir_.filePath(QStringLiteral("out.gdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of the same name");
        old.close();

        // Watches the buttons while the file is being written.
        bool sawGenerating = false, button3Enabled = true;
        // A timer with interval 0 fires whenever the event loop has nothing else to do. It gets
        // its turn during the writing because the window keeps handling events then, and
        // sawGenerating proves that it did at least once. It also fires while the dialogs are
        // open.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!control<QPushButton>(*form_, "Button1")->isEnabled()) {
                sawGenerating = true;
                QVERIFY(!control<QPushButton>(*form_, "Button2")->isEnabled());
                // Joined with && over the samples, so a single moment with Button3 disabled leaves
                // the flag false for good. Button3 has to stay usable while a file is written,
                // since a reset may be asked for then.
                button3Enabled =
                    button3Enabled && control<QPushButton>(*form_, "Button3")->isEnabled();
            }
        });
        watch.start(0);

        QString proposed, question;
        SeenMessage done;
        // Three answers for three dialogs: the save dialog, the replace question and the closing
        // message. The first one reads the proposed file before saveAs types over it.
        ModalScript script({[&](QWidget *w) {
                                proposed = qobject_cast<QFileDialog *>(w)->selectedFiles().value(0);
                                saveAs(target)(w);
                            },
                            answer(true, question), acceptMessage(done)});
        // The click comes back after the closing message has been accepted, with the file written
        // and the buttons enabled again.
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        watch.stop();

        QCOMPARE(script.answered(), 3);
        QCOMPARE(question, target + QStringLiteral(" already exists.\nDo you want to replace it?"));
        QVERIFY2(proposed.endsWith(QStringLiteral("/Glyphorn Fixture.gdf")), qPrintable(proposed));
        QVERIFY(sawGenerating);
        QVERIFY(button3Enabled);
        // The fixture's even cell at 10 pixels is 6 x 10: 16 + 224 x 60 bytes.
        QCOMPARE(done.text.section(QLatin1Char('\n'), 0, 1),
                 QStringLiteral("Fontfile generated!\n") + target +
                     QStringLiteral(": cell 6 x 10 pixels, 13,456 bytes"));
        QVERIFY2(done.text.section(QLatin1Char('\n'), 2)
                     .startsWith(QStringLiteral(
                         "\nThe same file from the command line:\nglyphorn-cli convert ")),
                 qPrintable(done.text));
        QCOMPARE(done.title, QStringLiteral("Glyphorn"));
        QCOMPARE(done.buttons, 1);
        // The expected bytes are made straight from the font, without the window, so this catches
        // a window that converts another font or cell than the one it shows, and leftovers of the
        // longer or shorter old file.
        QCOMPARE(readAll(target), gdFontBytes(FixtureFont(10)));
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
        QVERIFY(control<QPushButton>(*form_, "Button2")->isEnabled());
        // A single name in the listing also shows that no working file was left beside the result.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"out.gdf"});
    }

    // The rule the rows pin down: a name that already ends in .gdf, in whatever letter case, stays
    // as typed, and to others .gdf is appended, not put in place of the extension there. So
    // x.gdf.bak ends in .bak and becomes x.gdf.bak.gdf.
    void chosenNameGetsTheExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("upper and lower case kept") << "x.GdF"
                                                   << "x.GdF";
        QTest::newRow("a later extension") << "x.gdf.bak"
                                           << "x.gdf.bak.gdf";
        QTest::newRow("another extension") << "font.txt"
                                           << "font.txt.gdf";
        QTest::newRow("no extension") << "font"
                                      << "font.gdf";
    }

    // The folder is empty at the start of each row, so no replace question comes and two answers
    // are enough.
    void chosenNameGetsTheExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        SeenMessage done;
        ModalScript script({saveAs(dir_.filePath(typed)), acceptMessage(done)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        // The colon and blank after the name fix where it ends. Without them a file written as
        // font.gdf.gdf would also match a message expected to begin with font.gdf.
        QVERIFY2(done.text.startsWith(QStringLiteral("Fontfile generated!\n") +
                                      dir_.filePath(written) + ": "),
                 qPrintable(done.text));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{written});
    }

    // After the cancel there must be neither an error nor a closing message, hence one answer in
    // all, and the buttons must come back although no file was made.
    void cancellingTheSaveDialogWritesNothing() {
        ModalScript script({cancelDialog()});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
        QVERIFY(control<QPushButton>(*form_, "Button2")->isEnabled());
    }

    // The two failures come at different points. In the first row plain is an ordinary file, so a
    // path below it cannot be opened at all. In the second the path is fine and the size fails: at
    // the fixture's proportion of 6 to 10, 4000 pixels would give a cell of 2400 x 4000, and 224
    // of those are 2,150,400,000 bytes, above the 2,147,483,647 a signed 32-bit int holds.
    void errorsAreReportedAndKeepTheOldFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder cannot hold files") << "plain/x.gdf" << 10 << "Not a directory";
        QTest::newRow("cell too large for GD") << "kept.gdf" << 4000 << "more than GD can load";
    }

    // Both files are made for both rows, so that the folder listing and the bytes of kept.gdf can
    // be checked in the same way whichever failure is being tested.
    void errorsAreReportedAndKeepTheOldFile() {
        QFETCH(QString, name);
        QFETCH(int, pixelSize);
        QFETCH(QString, reason);
        for (const char *existing : {"plain", "kept.gdf"}) {
            // The file object ends with each turn of the loop, which closes the file and flushes
            // the three bytes before the window looks at it.
            QFile file(dir_.filePath(existing));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        form_->SetFont(FixtureFont(pixelSize));
        SeenMessage error;
        QString question;
        // The replace question comes only where the target exists, so kept.gdf needs three answers
        // and plain/x.gdf two. Both branches are temporaries of the same type, so the chosen one
        // is built directly as script and is not copied.
        ModalScript script = QFile::exists(dir_.filePath(name))
                                 ? ModalScript({saveAs(dir_.filePath(name)), answer(true, question),
                                                acceptMessage(error)})
                                 : ModalScript({saveAs(dir_.filePath(name)), acceptMessage(error)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);

        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(error.title, QStringLiteral("Glyphorn"));
        // The reason and the full path are looked for separately, so the wording around them may
        // change. What must hold is that the user learns which file failed and why.
        QVERIFY2(error.text.contains(reason), qPrintable(error.text));
        QVERIFY2(error.text.contains(dir_.filePath(name)), qPrintable(error.text));
        QVERIFY(error.text.endsWith(QLatin1Char('.')));
        // Hidden files are listed too, so that a working file with a leading dot, left behind by
        // the failed write, would show up.
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"kept.gdf", "plain"}));
        // In the second row the user has already said Yes to replacing the file when the error
        // comes, and the old bytes must still be there.
        QCOMPARE(readAll(dir_.filePath("kept.gdf")), QByteArray("old"));
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
        QVERIFY(control<QPushButton>(*form_, "Button2")->isEnabled());
    }

    // Asked before the file is replaced; No keeps the old file and writes nothing.
    void replacingAFileAsksFirst() {
        const QString target = dir_.filePath(QStringLiteral("old.gdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QString question;
        // Typed without the extension, the file written is still the one asked about.
        ModalScript script({saveAs(dir_.filePath("old")), answer(false, question)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        // The save dialog and the question, and nothing after No: neither a second save dialog nor
        // a message.
        QCOMPARE(script.answered(), 2);
        // The name typed was "old", but the question has to name old.gdf. If existence were
        // checked before the extension is added, no question would come and old.gdf would be
        // overwritten unasked.
        QVERIFY2(question.startsWith(target + " already exists."), qPrintable(question));
        QCOMPARE(readAll(target), QByteArray("old"));
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), QStringList{"old.gdf"});
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
    }

    // A font without pixels gives a file GD refuses: refused before anything is asked or written.
    void aFontWithoutPixelsIsRefused() {
        // Height 0 leaves name, style and script of the fixture font alone, so the size is the one
        // thing that can be refused.
        changeFont(*form_, [&](TFont &f) { f.SetHeight(0); });
        SeenMessage error;
        // The script holds the error box alone. If the save dialog came first, the one answer
        // would meet the wrong dialog and the checks below would fail.
        ModalScript script({acceptMessage(error)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QCOMPARE(error.icon, QMessageBox::Critical);
        QVERIFY2(error.text.contains(QStringLiteral("0 x 0 pixels")), qPrintable(error.text));
        QVERIFY2(error.text.contains(QStringLiteral("GD cannot load")), qPrintable(error.text));
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(control<QPushButton>(*form_, "Button1")->isEnabled());
    }

    // The font file being drawn is never the file written: a font file that happens to be named
    // like the output, or a link to it, is refused by name and another name is asked for.
    void savingOverTheFontFileInUseAsksForAnotherName_data() {
        QTest::addColumn<QString>("fontName"); // the font's copy in the folder
        QTest::addColumn<QString>("link");     // a link to it made first (empty: none)
        QTest::addColumn<QString>("typed");    // the name typed into the save dialog
        QTest::addColumn<bool>("cSource");
        QTest::addColumn<QString>("named"); // the output the message names
        QTest::newRow("a font named f.gdf saved as f.gdf") << "f.gdf"
                                                           << ""
                                                           << "f.gdf" << false << "f.gdf";
        QTest::newRow("a font named f.gdf saved as f, the extension added")
            << "f.gdf"
            << ""
            << "f" << false << "f.gdf";
        QTest::newRow("saved as a link to the font") << "f.ttf"
                                                     << "link.gdf"
                                                     << "link.gdf" << false << "link.gdf";
        // The user chooses f.c, which does not exist yet, but C source is written as a pair and
        // its header would be f.h, the font. So both output names have to be compared with the
        // font, and the message has to name f.h.
        QTest::newRow("C source whose header is the font") << "f.h"
                                                           << ""
                                                           << "f.c" << true << "f.h";
    }

    // One click on Button1 runs through a refusal and a successful save. The window is expected to
    // open the save dialog again by itself after the refusal, which is why the script has four
    // answers for a single click.
    void savingOverTheFontFileInUseAsksForAnotherName() {
        QFETCH(QString, fontName);
        QFETCH(QString, link);
        QFETCH(QString, typed);
        QFETCH(bool, cSource);
        QFETCH(QString, named);
        const QString font = dir_.filePath(fontName);
        QVERIFY(
            QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), font));
        // The bytes are kept from before the window touches the copy, to be compared once both
        // saves are over.
        const QByteArray before = readAll(font);
        if (!link.isEmpty())
            QVERIFY(QFile::link(font, dir_.filePath(link)));
        // The file has a single face, so opening it shows no choice of faces and needs no script.
        form_->OpenFontFile(font);
        form_->SetSaveOnExit(false);
        // QDir::System makes the listing include links whose target is gone. In the row with
        // link.gdf, a link broken by removing the font would otherwise just vanish from the list.
        const QStringList present = QDir(dir_.path()).entryList(QDir::Files | QDir::System);

        const QString filter = cSource ? QStringLiteral("C source for libgd (*.c)")
                                       : QStringLiteral("GD Font (*.gdf)");
        // The second name goes with the same filter as the first and is not in the folder yet, so
        // no replace question comes between the two messages.
        const QString other = dir_.filePath(cSource ? "other.c" : "other.gdf");
        SeenMessage refused, done;
        ModalScript script({saveWithFilter(filter, dir_.filePath(typed)), acceptMessage(refused),
                            saveWithFilter(filter, other), acceptMessage(done)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        QCOMPARE(script.answered(), 4);
        QCOMPARE(refused.icon, QMessageBox::Critical);
        // The message is searched for the output that clashes, not for what was typed: "f" must be
        // reported as f.gdf, and f.c as f.h.
        QVERIFY2(refused.text.contains(QStringLiteral("\"%1\"").arg(dir_.filePath(named))),
                 qPrintable(refused.text));
        QVERIFY2(refused.text.contains(QStringLiteral("the font file in use \"%1\"").arg(font)),
                 qPrintable(refused.text));
        QVERIFY2(refused.text.endsWith(QStringLiteral("nothing was written. Choose another name.")),
                 qPrintable(refused.text));
        QVERIFY2(done.text.startsWith(QStringLiteral("Fontfile generated!")),
                 qPrintable(done.text));
        // The font is as it was, and only the other name was written.
        QCOMPARE(readAll(font), before);
        QStringList after = QDir(dir_.path()).entryList(QDir::Files | QDir::System);
        QStringList expected = present;
        expected << QFileInfo(other).fileName();
        if (cSource)
            expected << QStringLiteral("other.h");
        // entryList returns the names sorted, so the expected list is sorted too before the two
        // are compared. The names are lower case throughout, so the treatment of letter case makes
        // no difference.
        expected.sort();
        QCOMPARE(after, expected);
    }

    // The installed face's own file is read as much as a font file opened: C source named like
    // it is refused, and the font stays as it is (a replace question, were it asked, is denied).
    void savingOverTheInstalledFontAsksForAnotherName() {
        // The window gets an installed family by name, not a font file, and DrawnFace tells which
        // file the system draws it from. The row makes sense only if that is the regular DejaVu
        // Sans, hence the skip.
        TFont font = SystemFont("DejaVu Sans", 13);
        const QString installed = QString::fromStdString(DrawnFace(font).File);
        if (!installed.endsWith(QStringLiteral("DejaVuSans.ttf")))
            QSKIP("fonts-dejavu-core gives DejaVu Sans");
        form_->SetFont(font);
        form_->SetSaveOnExit(false);
        // This is the system's own font file, read to prove at the end that not a byte of it
        // changed.
        const QByteArray before = readAll(installed);
        const QString filter = QStringLiteral("C source for libgd (*.c)");
        const QString other = dir_.filePath(QStringLiteral("other.c"));
        SeenMessage refused, done;
        // Takes whichever message box comes. button() gives null for a button the box does not
        // have, so a box with No is answered No, and a box without it OK. The contents are
        // recorded either way.
        const auto noOrOk = [&refused](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            QVERIFY(box);
            refused = {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size())};
            (box->button(QMessageBox::No) ? box->button(QMessageBox::No)
                                          : box->button(QMessageBox::Ok))
                ->click();
        };
        ModalScript script({saveWithFilter(filter, installed), noOrOk,
                            saveWithFilter(filter, other), acceptMessage(done)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        // Checked before the number of answers, because a wrong box has left its text in refused
        // and this failure prints it.
        QVERIFY2(refused.text.contains(QStringLiteral("the installed font \"%1\"").arg(installed)),
                 qPrintable(refused.text));
        QCOMPARE(script.answered(), 4);
        QVERIFY2(done.text.startsWith(QStringLiteral("Fontfile generated!")),
                 qPrintable(done.text));
        QCOMPARE(readAll(installed), before);
    }

    // A font file whose character map is sound but whose outlines draw nothing (a damaged
    // file) is refused before a name is asked, naming the file and the reason; nothing is
    // written and "Fontfile generated!" never shows.
    void aFontWhoseGlyphsDrawNothingIsRefused() {
        // The same window opens both damaged files in turn. The second one therefore also shows
        // that a refusal leaves the window able to take another font.
        for (const char *name : {"FlippedLoca.ttf", "CutShort.ttf"}) {
            const QString file = QStringLiteral(GLYPHORN_FIXTURE_DIR "/../damaged/") + name;
            form_->OpenFontFile(file);
            SeenMessage refused;
            ModalScript script({acceptMessage(refused)});
            QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
            QCOMPARE(script.answered(), 1);
            QCOMPARE(refused.icon, QMessageBox::Critical);
            // 224 is the number of codes from 32 to 255. The message quotes the full path, since
            // the face name alone would not tell which file is damaged.
            QVERIFY2(refused.text.contains(
                         QStringLiteral("Cannot convert \"%1\": none of its 224 glyphs for the "
                                        "codes 32 to 255 draws a pixel")
                             .arg(file)),
                     qPrintable(refused.text));
            QVERIFY(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
        }
    }

    // A file too big for PHP's usual memory limit is written only when the user confirms.
    void aFileAbove128MiBAsksWithItsSize() {
        form_->SetFont(FixtureFont(900)); // a whole cell of 720 x 900
        // The whole cell is needed to get past the limit. At the even cell's proportion of 6 to 10
        // the font would take 540 x 900 pixels, or 108,864,016 bytes, which is below the
        // 134,217,728 bytes of 128 MiB. At 720 x 900 it is 16 + 224 x 648,000 = 145,152,016.
        chooseCell(*form_, QStringLiteral("whole"));
        QString question;
        ModalScript script({answer(false, question)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        // One answer: after No the save dialog must not open, so the question about the size comes
        // before the name is asked.
        QCOMPARE(script.answered(), 1);
        QVERIFY2(question.startsWith(QStringLiteral("The file will be 145,152,016 bytes, more "
                                                    "than 128 MiB")),
                 qPrintable(question));
        QVERIFY(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    }

    // A face with almost none of the page's characters is marked on the status line with its
    // count, and written only when the user says so (No is the default); the symbol set takes
    // the bytes as the face's own codes and asks nothing.
    void aFaceWithAlmostNoneOfThePageAsksBeforeWriting() {
        const QString cursor = QStringLiteral("/usr/share/fonts/X11/misc/cursor.pcf.gz");
        if (!QFile::exists(cursor))
            QSKIP("xfonts-base gives the cursor font");
        // The cursor font holds pointer shapes under its own codes and no letters, which is how it
        // comes to have none of the page's characters.
        form_->OpenFontFile(cursor);
        // Brings the picture and the status line up to date at once, without waiting for a timer,
        // so the label can be read on the next line.
        form_->UpdatePreview();
        auto *status = control<QLabel>(*form_, "Label2");
        // 218 is what remains of the 224 codes from 32 to 255 without 127, a control code, and
        // without the five bytes that windows-1252 leaves undefined.
        QVERIFY2(status->text().startsWith(QStringLiteral(
                     "The face has 0 of the 218 printable characters of windows-1252; ")),
                 qPrintable(status->text()));
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0xb0, 0x00, 0x00));

        const QString target = dir_.filePath(QStringLiteral("cursor.gdf"));
        // No has to come before Yes. The other way round cursor.gdf would already exist in the
        // second turn, and the check that No writes nothing could not be made.
        for (const bool yes : {false, true}) {
            QString question;
            SeenMessage done;
            bool noIsDefault = false;
            // The default button is looked at while the box is still open; then the shared answer
            // reads the text and clicks. The answers after it are used only in the turn with Yes.
            ModalScript script({[&](QWidget *w) {
                                    auto *box = qobject_cast<QMessageBox *>(w);
                                    QVERIFY(box);
                                    noIsDefault =
                                        box->defaultButton() == box->button(QMessageBox::No);
                                    answer(yes, question)(w);
                                },
                                saveAs(target), acceptMessage(done)});
            QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
            // With Yes three dialogs are answered: the question, the save dialog and the closing
            // message. With No the question is the last thing to appear.
            QCOMPARE(script.answered(), yes ? 3 : 1);
            QCOMPARE(question, QStringLiteral("The face has 0 of the 218 printable characters of "
                                              "windows-1252: the rest would be missing-glyph "
                                              "boxes.\nWrite the font anyway?"));
            QVERIFY(noIsDefault);
            QCOMPARE(QFile::exists(target), yes);
        }

        // Only the script changes. The face and its file stay the same, so the warning must go
        // away because of the symbol set alone.
        changeFont(*form_, [](TFont &f) { f.Charset = SYMBOL_CHARSET; });
        form_->UpdatePreview();
        QVERIFY2(!status->text().contains(QStringLiteral("printable")), qPrintable(status->text()));
        QVERIFY(status->palette().color(QPalette::WindowText) != QColor(0xb0, 0x00, 0x00));
    }

    // The save dialog opens in the user's documents folder first, not in the program's, then
    // where the last file went, also in the next run.
    void theSaveDialogOpensInTheFolderOfTheLastSave() {
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("fonts")));
        const QString fonts = dir_.filePath(QStringLiteral("fonts"));
        const QString documents = dir_.filePath(QStringLiteral("home/Documents"));
        QVERIFY(QDir().mkpath(documents));
        // A window started anew for a user whose home is in the temporary folder.
        ScopedEnvironment environment;
        // On Linux, Qt looks for the documents folder in user-dirs.dirs in the configuration
        // folder and falls back to Documents in the home folder. The new configuration folder has
        // no such file, so the fallback made above is the expected answer, whatever the account
        // running the test has set.
        environment.setHome(dir_.filePath(QStringLiteral("home")),
                            dir_.filePath(QStringLiteral("home/.config")));
        // The window made by init is thrown away without saving, so that the next one finds no
        // stored folder and has to choose its first one itself. The environment is changed before
        // that next window is built.
        form_->SetSaveOnExit(false);
        form_.reset();
        init();
        QString first, second, afterRestart;
        SeenMessage done;
        // A script per click, each made just before its click: one that only looks, one that saves
        // into fonts and accepts the message, and one that looks again.
        ModalScript script({seeFolderAndCancel(first)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        ModalScript save({saveAs(fonts + "/a.gdf"), acceptMessage(done)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        ModalScript again({seeFolderAndCancel(second)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        // Saving is switched on explicitly because this test needs the settings file that the
        // window writes when it is destroyed. The reset on the next line is what triggers it.
        form_->SetSaveOnExit(true);
        form_.reset();
        QVERIFY2(
            readAll(dir_.filePath("settings.ini")).contains("[Save]\nFolder=" + fonts.toUtf8()),
            readAll(dir_.filePath("settings.ini")));
        // The second run: a new window on the same folder reads back what the first one stored. It
        // also leaves form_ filled, which cleanup needs.
        init();
        ModalScript restarted({seeFolderAndCancel(afterRestart)});
        QTest::mouseClick(control<QPushButton>(*form_, "Button1"), Qt::LeftButton);
        QCOMPARE(first, documents);
        QCOMPARE(second, fonts);
        QCOMPARE(afterRestart, fonts);
    }

    // The line under the preview tells which face is really drawn, the cell and the file size,
    // and marks a face drawn for another one.
    void theStatusLineNamesTheFaceDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("substitute");
        QTest::newRow("an installed face")
            << "Glyphorn Fixture" << 10
            << "^Glyphorn Fixture, 10 px, cell 6 x 10, 13,456 bytes, hinting: native "
               "\\(best for this size\\)$"
            << false;
        QTest::newRow("named in other letter case")
            << "glyphorn fixture" << 20
            << "^Glyphorn Fixture, 20 px, cell 12 x 20, 53,776 bytes, hinting: native "
               "\\(best for this size\\)$"
            << false;
        QTest::newRow("a face that is not installed")
            << "No Such Face" << 13
            << "^Substitute: .+ \\(for No Such Face\\), 13 px, cell \\d+ x \\d+, [\\d,]+ bytes, "
               "hinting: [a-z]+ \\(best for this size\\)$"
            << true;
        // Only Windows has the design face: its stand-in is expected, no warning.
        QTest::newRow("the design face")
            << "MS Sans Serif" << 13
            << "^[^:]+ \\(for MS Sans Serif, a Windows font\\), 13 px, cell \\d+ x \\d+, [\\d,]+ "
               "bytes, hinting: [a-z]+ \\(best for this size\\)$"
            << false;
    }

    // The size is set through the fixture font and the name is changed afterwards, so the rows
    // differ in the face asked for while the rest of the font stays the same.
    void theStatusLineNamesTheFaceDrawn() {
        QFETCH(QString, name);
        QFETCH(int, pixels);
        QFETCH(QString, pattern);
        QFETCH(bool, substitute);
        form_->SetFont(FixtureFont(pixels));
        changeFont(*form_, [&](TFont &f) { f.SetName(name.toStdString()); });
        form_->UpdatePreview();
        auto *status = form_->findChild<QLabel *>(QStringLiteral("Label2"));
        QVERIFY(status);
        QVERIFY2(QRegularExpression(pattern).match(status->text()).hasMatch(),
                 qPrintable(status->text()));
        // Compares two truth values: the text is red exactly when the row expects a substitute. A
        // red line for an ordinary face fails as well as a missing warning.
        QCOMPARE(status->palette().color(QPalette::WindowText) == QColor(0xb0, 0x00, 0x00),
                 substitute);
        // It sits between the preview and the lower buttons.
        QVERIFY(status->geometry().top() >= control<TImage>(*form_, "Image1")->geometry().bottom());
        QVERIFY(status->geometry().bottom() <
                control<QPushButton>(*form_, "Button1")->geometry().top());
    }

    // Where the line is too narrow, the face name is shortened and the figures stay whole.
    void theStatusLineKeepsTheWindowFontAndItsFigures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shownFrom"); // how the line starts
        QTest::newRow("an installed face") << "Glyphorn Fixture" << "Glyphorn Fixture";
        QTest::newRow("a substitute, in red") << "No Such Face" << "Substitute: ";
    }

    // Measures the line with the label's own font and then squeezes the label by hand through four
    // widths, checking what is shown against what would fit.
    void theStatusLineKeepsTheWindowFontAndItsFigures() {
        QFETCH(QString, name);
        QFETCH(QString, shownFrom);
        form_->SetFont(FixtureFont(10));
        changeFont(*form_, [&](TFont &f) { f.SetName(name.toStdString()); });
        form_->UpdatePreview();
        auto *status = control<StatusLine>(*form_, "Label2");

        const QString whole = status->text();
        QVERIFY2(whole.startsWith(shownFrom), qPrintable(whole));
        // The figures begin at the comma before the size. A position above 0 also proves that
        // there is a face name in front of them that can be shortened.
        const qsizetype figuresAt = whole.indexOf(QStringLiteral(", 10 px, cell "));
        QVERIFY2(figuresAt > 0, qPrintable(whole));
        const QString figures = whole.mid(figuresAt);
        const QFontMetrics metrics = status->fontMetrics();
        const int full = metrics.horizontalAdvance(whole);
        // The narrowest width tried has room for the figures and two pixels more. Below that the
        // figures themselves would not fit and the promise ends.
        const int least = metrics.horizontalAdvance(figures) + 2;
        // The widths cover the cases in turn: room to spare, one pixel too few, half way between,
        // and room for little more than the figures.
        for (const int width : {full + 10, full - 1, (full + least) / 2, least}) {
            status->resize(width, status->height());
            const QString shown = status->Shown();
            // Each arg() replaces the lowest number still left, so the order of the calls is the
            // order of the numbers and not of the text: the width goes to %1, the shown line to
            // %2, the room to %3 and its measured length to %4.
            const QString at = QStringLiteral("%1 px (%3 room): \"%2\" %4")
                                   .arg(width)
                                   .arg(shown)
                                   .arg(status->contentsRect().width())
                                   .arg(metrics.horizontalAdvance(shown));
            QVERIFY2(shown.endsWith(figures), qPrintable(at));
            QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(at));
            // Holds in both directions: the line is shortened only when it does not fit, and it is
            // not shown whole when it is one pixel too long.
            QVERIFY2((shown == whole) == (width >= full), qPrintable(at));
            // Three forms are allowed: the whole line, the bare figures when nothing of the name
            // fits, or a name cut with an ellipsis, which is U+2026.
            QVERIFY2(shown == whole || shown == figures || shown.contains(QChar(0x2026)),
                     qPrintable(at));
            // What is left of the face name is its beginning.
            if (shown.contains(QChar(0x2026)))
                QVERIFY2(whole.startsWith(shown.left(shown.indexOf(QChar(0x2026)))),
                         qPrintable(at));
        }
        // The window at its smallest shows the figures whole.
        form_->resize(form_->minimumSize());
        QVERIFY2(status->Shown().endsWith(figures), qPrintable(status->Shown()));
        QVERIFY(metrics.horizontalAdvance(status->Shown()) <= status->contentsRect().width());
    }

    // Starts from a face and a script that differ from what is chosen in the dialog, so that each
    // value checked at the end must have come through the dialog or been kept on purpose.
    void confirmingTheFontDialogAppliesTheChoiceAndRedraws() {
        changeFont(*form_, [&](TFont &f) { f.SetName("DejaVu Sans"); });
        changeFont(*form_, [&](TFont &f) { f.Color = clWindowText; });
        changeFont(*form_, [&](TFont &f) { f.Charset = RUSSIAN_CHARSET; });
        form_->UpdatePreview();
        // cacheKey identifies the contents of a QImage and changes when another picture takes its
        // place. Comparing keys therefore tells whether the preview was redrawn without comparing
        // pixels.
        const qint64 before = control<TImage>(*form_, "Image1")->Picture().cacheKey();
        ModalScript script({[](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            QVERIFY(fonts);
            QFont chosen(QStringLiteral("Glyphorn Fixture"));
            chosen.setPointSize(15);
            chosen.setUnderline(true);
            // The whole choice is put into the chooser at once, as if face, size and underline had
            // been picked one by one, and is then confirmed with the dialog's own OK.
            fonts->setCurrentFont(chosen);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        const TFont &font = form_->Font();
        QCOMPARE(font.Name(), std::string("Glyphorn Fixture"));
        QCOMPARE(font.Size(), 15);
        QVERIFY(font.Style == TFontStyles{fsUnderline});
        QCOMPARE(font.Color, clWindowText);             // no colour picked: the system colour stays
        QCOMPARE(int(font.Charset), int(ANSI_CHARSET)); // a new face takes its first script
        QVERIFY(control<TImage>(*form_, "Image1")->Picture().cacheKey() != before);
    }

    // The font starts as the fixture in the system text colour and the Western script. Red is a
    // real change, while the script picked is the one already set, so after OK the colour must be
    // new and face and script as before.
    void pickingAColourOrScriptChangesOnlyThose() {
        changeFont(*form_, [&](TFont &f) { f.Color = clWindowText; });
        changeFont(*form_, [&](TFont &f) { f.Charset = ANSI_CHARSET; });
        ModalScript script({[](QWidget *w) {
            auto *colors = w->findChild<QComboBox *>(QStringLiteral("colorCombo"));
            const int red = colors->findText(QStringLiteral("Red"));
            colors->setCurrentIndex(red);
            // setCurrentIndex does not send activated(), which Qt keeps for a choice made by the
            // user. It is sent by hand, here and for the script below, so that the dialog takes
            // the change for a user's.
            emit colors->activated(red);
            auto *scripts = w->findChild<QComboBox *>(QStringLiteral("scriptCombo"));
            const int western = scripts->findData(int(ANSI_CHARSET));
            scripts->setCurrentIndex(western);
            emit scripts->activated(western);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(form_->Font().Color, clRed);
        QCOMPARE(form_->Font().Name(), std::string("Glyphorn Fixture"));
        QCOMPARE(int(form_->Font().Charset), int(ANSI_CHARSET));
    }

    // The dialog gives back the font it was given, face name included, and a single change in it
    // changes only that part of the font.
    void fontDialogRoundTrip_data() {
        // The first four columns describe the font put in and the one thing done in the dialog,
        // the other five the font expected back. An empty change means that OK is pressed at once.
        // Styles are bit sums: underline added to bold is 1 + 4 = 5.
        QTest::addColumn<QString>("startName");
        QTest::addColumn<int>("startStyle"); // bit 0 bold, 1 italic, 2 underline, 3 strikeout
        QTest::addColumn<int>("startCharset");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("charset");
        const int text = clWindowText, design = DEFAULT_CHARSET;
        QTest::newRow("untouched: a face drawn by a substitute keeps its name")
            << "MS Sans Serif" << 1 << design << ""
            << "MS Sans Serif" << 10 << 1 << text << design;
        QTest::newRow("untouched: the face name in other letter case")
            << "dejavu sans" << 0 << design << ""
            << "dejavu sans" << 10 << 0 << text << design;
        QTest::newRow("untouched: a script the shown face lacks")
            << "Tahoma" << 0 << int(THAI_CHARSET) << ""
            << "Tahoma" << 10 << 0 << text << int(THAI_CHARSET);
        QTest::newRow("untouched: bold italic on a face with only a regular style")
            << "Glyphorn Fixture" << 3 << int(ANSI_CHARSET) << ""
            << "Glyphorn Fixture" << 10 << 3 << text << int(ANSI_CHARSET);
        QTest::newRow("untouched: underline and strikeout")
            << "DejaVu Sans" << 12 << design << ""
            << "DejaVu Sans" << 10 << 12 << text << design;
        QTest::newRow("bold cleared") << "MS Sans Serif" << 1 << design << "bold"
                                      << "MS Sans Serif" << 10 << 0 << text << design;
        QTest::newRow("italic set on a regular-only face")
            << "Glyphorn Fixture" << 0 << int(ANSI_CHARSET) << "italic"
            << "Glyphorn Fixture" << 10 << 2 << text << int(ANSI_CHARSET);
        QTest::newRow("Bold picked from the face's style list")
            << "DejaVu Sans" << 0 << design << "style list"
            << "DejaVu Sans" << 10 << 1 << text << design;
        // The shown list belongs to the face that stands in for MS Sans Serif, so a style from it
        // means that face, and the name changes along with it. This is different from the Bold
        // box, which leaves the name of the font alone.
        QTest::newRow("a style picked on a substitute picks the face shown")
            << "MS Sans Serif" << 0 << design << "style list"
            << "DejaVu Sans" << 10 << 1 << text << design;
        QTest::newRow("underline set") << "MS Sans Serif" << 1 << design << "underline"
                                       << "MS Sans Serif" << 10 << 5 << text << design;
        QTest::newRow("size") << "MS Sans Serif" << 1 << design << "size"
                              << "MS Sans Serif" << 20 << 1 << text << design;
        QTest::newRow("colour") << "MS Sans Serif" << 1 << design << "colour"
                                << "MS Sans Serif" << 10 << 1 << int(clRed) << design;
        QTest::newRow("script") << "MS Sans Serif" << 1 << design << "script"
                                << "MS Sans Serif" << 10 << 1 << text << int(RUSSIAN_CHARSET);
        QTest::newRow("the Default script")
            << "DejaVu Sans" << 0 << int(RUSSIAN_CHARSET) << "default script"
            << "DejaVu Sans" << 10 << 0 << text << design;
        QTest::newRow("another face: its first script, the style kept")
            << "DejaVu Sans" << 1 << int(RUSSIAN_CHARSET) << "face"
            << "Glyphorn Fixture" << 10 << 1 << text << int(ANSI_CHARSET);
    }

    void fontDialogRoundTrip() {
        QFETCH(QString, startName);
        QFETCH(int, startStyle);
        QFETCH(int, startCharset);
        QFETCH(QString, change);
        TFontDialog dialog; // the window's own runs the same way from "Choose font"
        // A reference to the dialog's own font: it is filled in before Execute and holds the
        // result after it.
        TFont &font = dialog.Font;
        font = DesignFont();
        font.SetName(startName.toStdString());
        font.Style = fontStyles(startStyle);
        font.Charset = TFontCharset(startCharset);
        ModalScript script({[change](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            // The chooser's current font is the starting point for changes made through it. Edits
            // are made to this copy and count only if it is handed back below.
            QFont f = fonts->currentFont();
            if (change == "bold")
                w->findChild<QCheckBox *>(QStringLiteral("boldCheck"))->click();
            if (change == "italic")
                w->findChild<QCheckBox *>(QStringLiteral("italicCheck"))->click();
            if (change == "underline")
                f.setUnderline(true);
            if (change == "size")
                f.setPointSize(20);
            if (change == "face")
                f = QFont(QStringLiteral("Glyphorn Fixture"), f.pointSize());
            // The style is changed by its name and not by the bold flag, which is what a click in
            // the chooser's style list does.
            if (change == "style list")
                f.setStyleName(QStringLiteral("Bold"));
            // The font is handed back only for changes made through it. In the untouched rows even
            // setting an equal font would be an action, and the test would no longer show that a
            // dialog merely opened and confirmed gives back what it was given.
            if (change == "underline" || change == "size" || change == "face" ||
                change == "style list")
                fonts->setCurrentFont(f);
            // Finds the entry by its text when it is given a string and by its stored data
            // otherwise: "Red" by name, Russian by its charset number. If there is no such entry,
            // the check leaves just this inner lambda, and OK is still pressed, so the dialog
            // closes.
            auto pick = [w](const char *combo, const QVariant &data) {
                auto *box = w->findChild<QComboBox *>(QLatin1String(combo));
                const int index = data.typeId() == QMetaType::QString
                                      ? box->findText(data.toString())
                                      : box->findData(data);
                QVERIFY2(index >= 0, combo);
                box->setCurrentIndex(index);
                emit box->activated(index);
            };
            if (change == "colour")
                pick("colorCombo", QStringLiteral("Red"));
            if (change == "script")
                pick("scriptCombo", int(RUSSIAN_CHARSET));
            if (change == "default script")
                pick("scriptCombo", QStringLiteral("Default"));
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        // Runs the dialog modally with the window as its parent and returns true when it was
        // confirmed. The script answers it from within this call.
        QVERIFY(dialog.Execute(form_.get()));
        QCOMPARE(script.answered(), 1);
        QTEST(QString::fromStdString(font.Name()), "name");
        QTEST(font.Size(), "size");
        QTEST(int(font.Style.Bits()), "style");
        QTEST(int(font.Color), "color");
        QTEST(int(font.Charset), "charset");
    }

    // Every style the dialog offers is the face drawn: a style picked from the face's list, or
    // reached by the Bold and Italic boxes, is that face's own file or named instance, and a
    // style that bold and italic give anyway stays a plain family with its flags.
    void aStylePickedInTheDialogIsTheFaceDrawn_data() {
        // A plain family with bold or italic flags has an empty styleName; a style that the flags
        // cannot express keeps its name. An empty file marks the rows where a variable font's
        // instance is expected, as its file name says nothing about the style.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("picked");  // the style picked in the list, empty: none
        QTest::addColumn<QString>("clicked"); // the box clicked then: "bold", "italic" or none
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<int>("styleBits"); // bit 0 bold, 1 italic
        QTest::addColumn<QString>("file");  // the file of the face drawn
        QTest::addColumn<QString>("drawn"); // its style
        const QString none;
        // Debian 12 and 13 package the variable Inter under other names; none: the rows skip.
        const PackagedInter packaged = InstalledInter().value_or(PackagedInter{});
        const QString inter = QString::fromStdString(packaged.Family),
                      semiBold = QString::fromStdString(packaged.SemiBold),
                      extraLightItalic = QString::fromStdString(packaged.ExtraLight) + " Italic";
        // clang-format off
        QTest::newRow("the regular style of a family whose Book comes after its Oblique")
            << "DejaVu Sans" << none << none << "" << 0 << "DejaVuSans.ttf" << "Book";
        QTest::newRow("a width and weight")
            << "DejaVu Sans" << "Condensed Bold" << none << "Condensed Bold" << 1
            << "DejaVuSansCondensed-Bold.ttf" << "Condensed Bold";
        QTest::newRow("a light weight")
            << "DejaVu Sans" << "ExtraLight" << none << "ExtraLight" << 0
            << "DejaVuSans-ExtraLight.ttf" << "ExtraLight";
        QTest::newRow("Bold, which the bold flag gives anyway")
            << "DejaVu Sans" << "Bold" << none << "" << 1 << "DejaVuSans-Bold.ttf" << "Bold";
        QTest::newRow("Oblique, which the italic flag gives anyway")
            << "DejaVu Serif" << "Condensed" << "italic" << "Condensed Italic" << 2
            << "DejaVuSerifCondensed-Italic.ttf" << "Condensed Italic";
        QTest::newRow("the Bold box on a condensed style")
            << "DejaVu Sans" << "Condensed" << "bold" << "Condensed Bold" << 1
            << "DejaVuSansCondensed-Bold.ttf" << "Condensed Bold";
        QTest::newRow("the Bold box cleared on a condensed bold style")
            << "DejaVu Sans" << "Condensed Bold" << "bold" << "Condensed" << 0
            << "DejaVuSansCondensed.ttf" << "Condensed";
        // The family has no bold companion to ExtraLight, so the box falls back to the family's
        // ordinary Bold, and the style name is dropped because the flag now says it all.
        QTest::newRow("the Bold box on a light style: the family's bold")
            << "DejaVu Sans" << "ExtraLight" << "bold" << "" << 1 << "DejaVuSans-Bold.ttf"
            << "Bold";
        QTest::newRow("a variable font's named instance")
            << inter << semiBold << none << semiBold << 1 << "" << semiBold;
        QTest::newRow("a variable font's light italic instance")
            << inter << extraLightItalic << none << extraLightItalic << 2 << "" << extraLightItalic;
        QTest::newRow("the Italic box on a variable font's instance")
            << inter << "Medium" << "italic" << "Medium Italic" << 2 << "" << "Medium Italic";
        // clang-format on
    }

    // The picked style is set first and the box clicked after it, so the click acts on that style.
    // With Condensed picked and Bold clicked, the face has to be Condensed Bold and not the
    // family's plain Bold.
    void aStylePickedInTheDialogIsTheFaceDrawn() {
        QFETCH(QString, family);
        QFETCH(QString, picked);
        QFETCH(QString, clicked);
        if (QFontDatabase::styles(QStringLiteral("DejaVu Sans"))
                    .contains(QStringLiteral("Condensed Bold")) == false ||
            !InstalledInter())
            QSKIP("fonts-dejavu-extra and fonts-inter-variable give the styles");
        TFontDialog dialog;
        dialog.Font = DesignFont();
        dialog.Font.SetName(family.toStdString());
        // The design font's style is cleared so that the bits expected at the end come from the
        // row's own actions.
        dialog.Font.Style = {};
        ModalScript script({[&](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            QVERIFY(fonts);
            if (!picked.isEmpty()) {
                // The style name is set on the chooser's current font, so family and size remain
                // those the dialog opened with.
                QFont f = fonts->currentFont();
                f.setStyleName(picked);
                fonts->setCurrentFont(f);
            }
            if (!clicked.isEmpty())
                QTest::mouseClick(w->findChild<QCheckBox *>(clicked + QStringLiteral("Check")),
                                  Qt::LeftButton);
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QVERIFY(dialog.Execute(form_.get()));
        QCOMPARE(script.answered(), 1);
        const TFont &font = dialog.Font;
        QTEST(QString::fromStdString(font.StyleName), "styleName");
        QTEST(int(font.Style.Bits()), "styleBits");
        const FontFace drawn = DrawnFace(font);
        QTEST(QString::fromStdString(drawn.Style), "drawn");
        QFETCH(QString, file);
        // With a file name the file drawn is compared. Without one the upper 16 bits of the face
        // index must be set: they number the named instance from 1, and 0 would be the font's
        // default design.
        if (!file.isEmpty())
            QCOMPARE(QFileInfo(QString::fromStdString(drawn.File)).fileName(), file);
        else
            QVERIFY2(drawn.Index >> 16 > 0, "a named instance of the variable font");
        // Real faces have to be used: an imitation made by thickening or slanting the regular one
        // would give the same flags but fail here.
        QVERIFY(!drawn.SyntheticBold && !drawn.SyntheticItalic);
    }

    // The sample under the choices is the face as it is drawn: the Bold box on a face without a
    // bold style, the Italic box, and a script of other letters each change it.
    void theDialogsSampleShowsTheFaceAsDrawn() {
        TFontDialog dialog;
        dialog.Font = FixtureFont(20);
        dialog.Font.Style = {};
        dialog.Font.Charset = ANSI_CHARSET;
        int plainInk = 0, boldInk = 0;
        QImage plain, italic, cyrillic;
        // Counts the pixels that differ from the top left one, which is taken as the paper because
        // the sample's text does not reach the corner.
        const auto inkOf = [](const QImage &picture) {
            const QRgb paper = picture.pixel(0, 0);
            int ink = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    ink += picture.pixel(x, y) != paper;
            return ink;
        };
        ModalScript script({[&](QWidget *w) {
            auto *sample = w->findChild<QLabel *>(QStringLiteral("drawnSample"));
            QVERIFY(sample);
            // The chooser's own sample, drawn without the boxes and the script, is hidden.
            QVERIFY(!w->findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit"))
                         ->isVisibleTo(w));
            plain = sample->pixmap().toImage();
            plainInk = inkOf(plain);
            // The sample is read again directly after the click, so the dialog has to redraw it as
            // part of handling the click and not later.
            QTest::mouseClick(w->findChild<QCheckBox *>(QStringLiteral("boldCheck")),
                              Qt::LeftButton);
            boldInk = inkOf(sample->pixmap().toImage());
            // Clicking the box a second time must bring back the very same picture, which shows
            // that the bold state leaves nothing behind and that the italic sample below starts
            // from the plain face.
            QTest::mouseClick(w->findChild<QCheckBox *>(QStringLiteral("boldCheck")),
                              Qt::LeftButton);
            QCOMPARE(sample->pixmap().toImage(), plain);
            QTest::mouseClick(w->findChild<QCheckBox *>(QStringLiteral("italicCheck")),
                              Qt::LeftButton);
            italic = sample->pixmap().toImage();
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        }});
        // The dialog was cancelled, so Execute returns false. The test needs the pictures and not
        // the resulting font.
        QVERIFY(!dialog.Execute(form_.get()));
        QCOMPARE(script.answered(), 1);
        QVERIFY2(plainInk > 0, "the sample shows no ink");
        // Bold must add ink. Italic is checked by comparing the pictures instead, because slanted
        // letters may well cover as many pixels as upright ones.
        QVERIFY2(boldInk > plainInk,
                 qPrintable(QStringLiteral("%1 %2").arg(boldInk).arg(plainInk)));
        QVERIFY(italic != plain);
    }

    // A writing system picked in the chooser picks its script, as picking the script does; Any,
    // or a writing system whose script is already chosen, leaves the script.
    void aWritingSystemPickedSetsTheScript_data() {
        // Latin covers several scripts. From Cyrillic it leads to Western, but Central European is
        // Latin already and must not be thrown back to Western. Any names no script at all and
        // changes nothing.
        QTest::addColumn<int>("startCharset");
        QTest::addColumn<int>("system");
        QTest::addColumn<int>("charset");
        QTest::newRow("Greek") << int(ANSI_CHARSET) << int(QFontDatabase::Greek)
                               << int(GREEK_CHARSET);
        QTest::newRow("Cyrillic") << int(ANSI_CHARSET) << int(QFontDatabase::Cyrillic)
                                  << int(RUSSIAN_CHARSET);
        QTest::newRow("Latin from Cyrillic: Western")
            << int(RUSSIAN_CHARSET) << int(QFontDatabase::Latin) << int(ANSI_CHARSET);
        QTest::newRow("Latin keeps Central European")
            << int(EASTEUROPE_CHARSET) << int(QFontDatabase::Latin) << int(EASTEUROPE_CHARSET);
        QTest::newRow("Any: the script kept")
            << int(RUSSIAN_CHARSET) << int(QFontDatabase::Any) << int(RUSSIAN_CHARSET);
    }

    void aWritingSystemPickedSetsTheScript() {
        QFETCH(int, startCharset);
        QFETCH(int, system);
        TFontDialog dialog;
        dialog.Font = DesignFont();
        dialog.Font.SetName("DejaVu Sans");
        dialog.Font.Charset = TFontCharset(startCharset);
        QString shownScript;
        ModalScript script({[&](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            // The chooser's first combo box is its list of writing systems. Its position for an
            // entry is used as the WritingSystem value, and the comparison of the entry's text
            // with Qt's name for that system guards this assumption.
            auto *systems = fonts->findChild<QComboBox *>();
            QVERIFY(systems);
            QCOMPARE(systems->itemText(system),
                     QFontDatabase::writingSystemName(QFontDatabase::WritingSystem(system)));
            systems->setCurrentIndex(system);
            emit systems->activated(system);
            // Read before OK, to see that the script box follows the writing system at once and
            // not just in the result.
            shownScript = w->findChild<QComboBox *>(QStringLiteral("scriptCombo"))->currentText();
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QVERIFY(dialog.Execute(form_.get()));
        QCOMPARE(script.answered(), 1);
        QTEST(int(dialog.Font.Charset), "charset");
        QFETCH(int, charset);
        // Looks up the name belonging to the expected charset in the program's own table and
        // compares it with what the script box showed, so that display and result cannot drift
        // apart.
        for (const CharsetInfo &info : KnownCharsets())
            if (info.charset == charset)
                QCOMPARE(shownScript, QString::fromLatin1(info.script));
    }

    // Opening a collection or a variable font offers its fonts and named instances, starting on
    // the regular one; the face picked is drawn, and cancelling keeps the font as it was.
    void openingAFileOfSeveralFacesOffersThem_data() {
        // A collection has fixed font numbers, so they are given exactly. For a variable font -1
        // stands for some named instance, as its number depends on the packaged file. An empty
        // picked cancels the dialog, and the last two columns are then not looked at.
        QTest::addColumn<QString>("file");         // "carlito.ttc": made of Carlito's four files
        QTest::addColumn<QString>("offeredFirst"); // the face the list starts on
        QTest::addColumn<QString>("picked");       // empty: cancelled
        QTest::addColumn<int>("faceIndex");        // low 16 bits: the font; above: the instance
        QTest::addColumn<QString>("drawn");        // the style of the face drawn
        const PackagedInter packaged = InstalledInter().value_or(PackagedInter{});
        const QString inter = QString::fromStdString(packaged.Roman),
                      family = QString::fromStdString(packaged.Family);
        QTest::newRow("a collection's bold font") << "carlito.ttc"
                                                  << "Carlito Regular (font 0)"
                                                  << "Carlito Bold (font 1)" << 1 << "Bold";
        QTest::newRow("a collection's bold italic font")
            << "carlito.ttc"
            << "Carlito Regular (font 0)"
            << "Carlito Bold Italic (font 3)" << 3 << "Bold Italic";
        QTest::newRow("a variable font's named instance")
            << inter << family + " Regular"
            << family + ' ' + QString::fromStdString(packaged.SemiBold) << -1
            << QString::fromStdString(packaged.SemiBold);
        QTest::newRow("cancelled") << "carlito.ttc"
                                   << "Carlito Regular (font 0)"
                                   << "" << 0 << "";
    }

    void openingAFileOfSeveralFacesOffersThem() {
        QFETCH(QString, file);
        QFETCH(QString, offeredFirst);
        QFETCH(QString, picked);
        QFETCH(QString, drawn);
        if (!packagedFacesInstalled())
            QSKIP("fonts-crosextra-carlito and fonts-inter-variable give the faces");
        // Turns the row's name into a file that can be opened. The collection goes into the
        // temporary folder, so it disappears with the rest in cleanup.
        file = packagedFaceFile(file, dir_.path());
        QVERIFY(QFile::exists(file));
        const TFont before = form_->Font();
        QString shownFirst;
        QStringList titles; // each face once: a variable font's default is one of its instances
        ModalScript script({[&](QWidget *w) {
            auto *list = w->findChild<QListWidget *>(QStringLiteral("faceList"));
            QVERIFY(list);
            QCOMPARE(w->objectName(), QStringLiteral("FaceChoiceDialog"));
            shownFirst = list->currentItem()->text();
            for (int row = 0; row < list->count(); ++row)
                titles << list->item(row)->text();
            // A face missing from the list is treated like a cancel, so the dialog still closes.
            // The comparison of the font file further down then fails for a row that wanted a
            // face.
            const auto found = list->findItems(picked, Qt::MatchExactly);
            if (picked.isEmpty() || found.isEmpty()) {
                w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            list->setCurrentItem(found.first());
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        form_->OpenFontFile(file);
        QCOMPARE(script.answered(), 1);
        QCOMPARE(shownFirst, offeredFirst);
        // removeDuplicates returns how many entries it took out, so 0 means that the titles differ
        // from one another.
        QCOMPARE(titles.removeDuplicates(), 0);
        const TFont &font = form_->Font();
        if (picked.isEmpty()) {
            // Cancelling has to leave the entire font as it was, with its file and its face index,
            // and not only its name.
            QVERIFY(font == before);
            return;
        }
        QCOMPARE(QString::fromStdString(font.FontFile), file);
        QFETCH(int, faceIndex);
        if (faceIndex >= 0)
            QCOMPARE(font.FaceIndex, faceIndex);
        else
            QVERIFY(font.FaceIndex >> 16 > 0);
        // Without style flags the face drawn is the one the index names. A flag left set could
        // lead to another face of the file or to a synthetic style, and the check below would say
        // nothing about the pick.
        changeFont(*form_, [](TFont &f) { f.Style = {}; });
        const FontFace face = DrawnFace(font);
        QCOMPARE(QString::fromStdString(face.Style), drawn);
        QVERIFY(!face.SyntheticBold && !face.SyntheticItalic);
        form_->UpdatePreview();
        const QString status = control<QLabel>(*form_, "Label2")->text();
        // The status line is expected to give the style and the file it comes from, such as "Bold
        // from carlito.ttc", using the bare file name and not the path.
        QVERIFY2(
            status.contains(QStringLiteral(" %1 from %2").arg(drawn, QFileInfo(file).fileName())),
            qPrintable(status));
    }

    // Another family typed in the dialog shows the style the boxes say, as near to the last one
    // as it has, not the first style it lists (DejaVu Sans lists Oblique before Book), and the
    // face drawn is that style.
    void anotherFamilyShowsTheStyleTheBoxesSay_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("startBits"); // bit 0 bold, 1 italic
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("regular") << "DejaVu Sans" << 0 << "Book" << "Book";
        QTest::newRow("bold") << "DejaVu Sans" << 1 << "Bold" << "Bold";
        QTest::newRow("italic") << "DejaVu Serif" << 2 << "Italic" << "Italic";
    }

    // Starts on the fixture font with the row's flags and then changes nothing but the family, by
    // typing its name into the list as a user would.
    void anotherFamilyShowsTheStyleTheBoxesSay() {
        QFETCH(QString, family);
        QFETCH(int, startBits);
        QFETCH(QString, shown);
        TFontDialog dialog;
        dialog.Font = FixtureFont(13);
        dialog.Font.Style = fontStyles(startBits);
        QString familyShown, styleShown;
        ModalScript script({[&](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            // The chooser's first list is its families: typing there finds one.
            auto *families = fonts->findChild<QListView *>();
            families->setFocus();
            // A Qt list view jumps to the entry that begins with the letters typed, provided they
            // follow each other quickly enough. That moves the current family as the arrow keys
            // would.
            QTest::keyClicks(families, family);
            // Family and style are read before OK: the style shown in the chooser and the face
            // drawn afterwards are checked separately and have to agree.
            familyShown = fonts->currentFont().family();
            styleShown = fonts->currentFont().styleName();
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QVERIFY(dialog.Execute(form_.get()));
        QCOMPARE(script.answered(), 1);
        QCOMPARE(familyShown, family);
        QCOMPARE(styleShown, shown);
        QCOMPARE(QString::fromStdString(dialog.Font.Name()), family);
        QCOMPARE(int(dialog.Font.Style.Bits()), startBits);
        // Each of these styles is what the flags give in that family anyway, so no style name is
        // stored. Book is DejaVu Sans without flags.
        QCOMPARE(dialog.Font.StyleName, std::string());
        QTEST(QString::fromStdString(DrawnFace(dialog.Font).Style), "drawn");
    }

    // With a font file, the Bold and Italic boxes pick the file's own bold and italic faces: a
    // collection's fonts, a variable font's named instances; a file of one face is drawn
    // synthetically bold.
    void theBoxesPickAFontFilesOwnFaces_data() {
        QTest::addColumn<QString>("file");  // "carlito.ttc": made of Carlito's four files
        QTest::addColumn<QString>("face");  // the face picked when it is opened
        QTest::addColumn<int>("styleBits"); // the boxes then: bit 0 bold, 1 italic
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<bool>("synthetic");
        const PackagedInter packaged = InstalledInter().value_or(PackagedInter{});
        const QString inter = QString::fromStdString(packaged.Roman);
        QTest::newRow("a collection's bold")
            << "carlito.ttc" << "Carlito Regular (font 0)" << 1 << "Bold" << false;
        QTest::newRow("a collection's bold italic")
            << "carlito.ttc" << "Carlito Regular (font 0)" << 3 << "Bold Italic" << false;
        QTest::newRow("a collection's regular from its bold")
            << "carlito.ttc" << "Carlito Bold (font 1)" << 0 << "Regular" << false;
        QTest::newRow("a variable font's bold instance")
            << inter << QString::fromStdString(packaged.Family) + " Regular" << 1 << "Bold"
            << false;
        // An empty face means that no choice dialog is expected. The file has one face, so the
        // style drawn remains Book and the bold is made from it, which the last column says.
        QTest::newRow("a file of one face, emboldened")
            << "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" << "" << 1 << "Book" << true;
    }

    void theBoxesPickAFontFilesOwnFaces() {
        QFETCH(QString, file);
        QFETCH(QString, face);
        QFETCH(int, styleBits);
        if (!packagedFacesInstalled())
            QSKIP("fonts-crosextra-carlito and fonts-inter-variable give the faces");
        file = packagedFaceFile(file, dir_.path());
        QVERIFY(QFile::exists(file));
        {
            // This script ends with the block, before the next one is made, so the two cannot both
            // wait for the font dialog. A file with several faces asks once and a file with one
            // face not at all.
            ModalScript script({pickFace(face)});
            form_->OpenFontFile(file);
            QCOMPARE(script.answered(), face.isEmpty() ? 0 : 1);
        }
        ModalScript script({[&](QWidget *w) {
            // A box is clicked only if its state differs from the one wanted, so the rows do not
            // depend on how the dialog shows the opened face. With bits 3 both boxes must end up
            // checked, with bits 0 neither.
            for (const auto &[name, bit] :
                 {std::pair{"boldCheck", 1}, std::pair{"italicCheck", 2}}) {
                auto *box = w->findChild<QCheckBox *>(QLatin1String(name));
                if (box->isChecked() != bool(styleBits & bit))
                    QTest::mouseClick(box, Qt::LeftButton);
            }
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        const TFont &font = form_->Font();
        // The file must stay the same: the boxes move to another face inside it and must not
        // switch to an installed font of the same family.
        QCOMPARE(QString::fromStdString(font.FontFile), file);
        QCOMPARE(int(font.Style.Bits()), styleBits);
        const FontFace drawn = DrawnFace(font);
        QTEST(QString::fromStdString(drawn.Style), "drawn");
        QTEST(drawn.SyntheticBold, "synthetic");
        QVERIFY(!drawn.SyntheticItalic);
    }

    // An untouched dialog keeps the pixel height, which points do not always give back.
    void fontDialogKeepsThePixelHeight() {
        TFontDialog dialog;
        TFont &font = dialog.Font;
        // No whole point size leads back to 14 pixels at 96 dots per inch: 10 points give 13 and
        // 11 points give 15. A dialog that always computed the height from its size field would
        // lose it.
        font.SetHeight(-14); // 10.5 points
        ModalScript script({[](QWidget *w) {
            w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        QVERIFY(dialog.Execute(form_.get()));
        QCOMPARE(font.Height(), -14);
    }

    // Return in any field of the font dialog confirms it, as OK does.
    void returnAcceptsTheFontDialogFromAnyField_data() {
        // The first five names are made up for parts of the chooser that have no name of their own
        // to go by. The last three are object names of the dialog's own controls.
        QTest::addColumn<QString>("field");
        for (const char *field : {"face list", "style list", "size list", "face edit", "size edit",
                                  "boldCheck", "colorCombo", "scriptCombo"})
            QTest::newRow(field) << field;
    }

    void returnAcceptsTheFontDialogFromAnyField() {
        QFETCH(QString, field);
        TFontDialog dialog;
        dialog.Font = DesignFont();
        bool pressed = false;
        ModalScript script({[&](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
            // The parts are told apart by the order in which the chooser made them: face, style,
            // size for the lists and for the edit fields. That is why the size edit is number 2.
            // value() gives null for a missing number, which the check on target then reports.
            const QList<QListView *> lists = fonts->findChildren<QListView *>();
            const QList<QLineEdit *> edits = fonts->findChildren<QLineEdit *>();
            QWidget *target = w->findChild<QWidget *>(field);
            if (field == "face list")
                target = lists.value(0);
            if (field == "style list")
                target = lists.value(1);
            if (field == "size list")
                target = lists.value(2);
            if (field == "face edit")
                target = edits.value(0);
            if (field == "size edit")
                target = edits.value(2);
            QVERIFY(target);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            pressed = true;
            // Left open, the dialog is cancelled so that the test fails instead of hanging.
            if (QApplication::activeModalWidget() == w)
                qobject_cast<QDialog *>(w)->reject();
        }});
        // True means accepted. Had Return done nothing, the answer above would have rejected the
        // dialog, and this would be false.
        QVERIFY(dialog.Execute(form_.get()));
        QVERIFY(pressed);
    }

    // Checks the ampersands in the labels and then tries one of them for real: Alt+C has to open
    // the font dialog.
    void buttonsHaveMnemonics() {
        QCOMPARE(control<QPushButton>(*form_, "Button2")->text(), QStringLiteral("&Choose font"));
        QCOMPARE(control<QPushButton>(*form_, "Button1")->text(),
                 QStringLiteral("&Generate fontfile"));
        QCOMPARE(control<QPushButton>(*form_, "Button3")->text(),
                 QStringLiteral("&Reset all settings to default"));
        // Alt and the underlined letter press a button as a click would.
        form_->activateWindow();
        // Qt delivers a mnemonic only to the active window, so the test waits for the window
        // system to make it active before pressing the key.
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        ModalScript script({cancelDialog()});
        QTest::keyClick(form_.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(script.answered(), 1); // a mnemonic clicks after a short animation
    }

    void theFocusedButtonTakesReturnAndSpace_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opens"); // the object name of what it opens
        // Pairs each button with the object name of the dialog it opens. Button3 opens a message
        // box, which the test records under the made-up name "question". With three keys each, the
        // five buttons give 15 rows.
        const struct {
            const char *button, *opens;
        } buttons[] = {{"Button2", "FontDialog1"},
                       {"OpenGdFont", "OpenDialog"},
                       {"ButtonOpenFontFile", "OpenFontFileDialog"},
                       {"Button1", "SaveDialog1"},
                       {"Button3", "question"}};
        for (const auto &b : buttons) {
            QTest::addRow("%s, Return", b.button) << b.button << int(Qt::Key_Return) << b.opens;
            QTest::addRow("%s, Enter", b.button) << b.button << int(Qt::Key_Enter) << b.opens;
            QTest::addRow("%s, Space", b.button) << b.button << int(Qt::Key_Space) << b.opens;
        }
    }

    // Every button of the window does with the keyboard what a click does.
    void theFocusedButtonTakesReturnAndSpace() {
        // A focused Qt button reacts to Space by itself, but to Return and Enter only as a default
        // or auto-default button, so those rows depend on how the window sets its buttons up.
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, opens);
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        auto *pressed = control<QPushButton>(*form_, qPrintable(button));
        pressed->setFocus();
        QTRY_VERIFY(pressed->hasFocus());
        QString seen;
        ModalScript script({[&seen](QWidget *w) {
            // The reset's question is answered No, because Yes would end the window the test is
            // working with. Other dialogs are known by their object names and rejected.
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                seen = QStringLiteral("question");
                box->button(QMessageBox::No)->click();
                return;
            }
            seen = w->objectName();
            qobject_cast<QDialog *>(w)->reject();
        }});
        QTest::keyClick(pressed, Qt::Key(key));
        QTRY_COMPARE(script.answered(), 1);
        QCOMPARE(seen, opens);
        // Waits until the dialog is really gone, so that cleanup does not destroy the window while
        // a modal dialog is still closing on top of it.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(form_->isVisible()); // the reset was not confirmed
    }

    void theSizeFieldTakesEverySizeTheProgramDraws_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("1 point") << "1" << true;
        QTest::newRow("1000 points, four digits") << "1000" << true;
        // 3750 points are exactly 5000 pixels at 96 dots per inch: 3750 x 96 / 72. The next size
        // up would already be 5001.
        QTest::newRow("3750 points, the largest") << "3750" << true;
        QTest::newRow("3751 points") << "3751" << false;
        QTest::newRow("99999 points") << "99999" << false;
        QTest::newRow("0 points") << "0" << false;
        QTest::newRow("nothing") << "" << false;
    }

    // A size typed whole stays as typed; one out of range is said under the field, and Return
    // does not confirm it, so no size is ever cut without a word.
    void theSizeFieldTakesEverySizeTheProgramDraws() {
        // Note, OK button and Return have to agree: for a size in range there is no note, OK is
        // enabled and Return closes the dialog, and for the others it is the other way round.
        QFETCH(QString, typed);
        QFETCH(bool, inRange);
        const TFont before = form_->Font();
        QString shown;
        bool noteShown = false, okEnabled = false, openAfterReturn = false;
        ModalScript script({[&](QWidget *w) {
            auto *size = w->findChild<QLineEdit *>(QStringLiteral("sizeEdit"));
            QVERIFY(size);
            // The old size is removed first, so the field holds only what is typed. In the row
            // with nothing typed it stays empty, which counts as out of range.
            size->selectAll();
            QTest::keyClick(size, Qt::Key_Backspace);
            QTest::keyClicks(size, typed);
            // The text, the note and the OK button are read before Return, since Return closes the
            // dialog when the size is accepted.
            shown = size->text();
            noteShown = w->findChild<QLabel *>(QStringLiteral("sizeNote"))->isVisible();
            okEnabled =
                w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled();
            QTest::keyClick(size, Qt::Key_Return);
            openAfterReturn = w->isVisible();
            if (openAfterReturn)
                w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QCOMPARE(shown, typed);
        QCOMPARE(noteShown, !inRange);
        QCOMPARE(okEnabled, inRange);
        QCOMPARE(openAfterReturn, !inRange);
        // A size in range reaches the window's font. A refused one leaves the dialog to be
        // cancelled, and the font keeps the size it had.
        QCOMPARE(form_->Font().Size(), inRange ? typed.toInt() : before.Size());
    }

    void cancellingTheFontDialogChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key in the font list") << true;
    }

    void cancellingTheFontDialogChangesNothing() {
        QFETCH(bool, escape);
        // A redraw still pending from the window's first resize would change the picture.
        QTRY_VERIFY(!control<QTimer>(*form_, "TimerResize")->isActive());
        const TFont before = form_->Font();
        const qint64 picture = control<TImage>(*form_, "Image1")->Picture().cacheKey();
        ModalScript script({[escape](QWidget *w) {
            auto *fonts = w->findChild<QFontDialog *>();
            // Another face is chosen first, so that there is something to discard; cancelling an
            // untouched dialog would prove little.
            fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
            if (escape)
                QTest::keyClick(fonts->focusWidget() ? fonts->focusWidget() : fonts,
                                Qt::Key_Escape);
            else
                w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        }});
        QTest::mouseClick(control<QPushButton>(*form_, "Button2"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(form_->Font() == before);
        // The same key means that the picture was not even drawn again, let alone changed.
        QCOMPARE(control<TImage>(*form_, "Image1")->Picture().cacheKey(), picture);
    }

    // A burst of resizes redraws the preview once, no sooner than 100 ms after the first and
    // only after the last. A machine so busy that one resize comes over 100 ms after the one
    // before lets the timer run out in between, and such a try (a redraw before the burst
    // ended) is made again.
    void resizesWithin100msRedrawOnce() {
        const auto picture = [this] { return control<TImage>(*form_, "Image1")->Picture(); };
        for (int attempt = 1; attempt <= 3; ++attempt) {
            // Waits for a redraw still due from showing the window or from an earlier try. It
            // would otherwise be counted as one of this burst's.
            QTRY_VERIFY(!control<QTimer>(*form_, "TimerResize")->isActive());
            // key identifies the picture before the burst. As long as the preview still has this
            // key, no redraw has taken place.
            qint64 key = picture().cacheKey();
            QElapsedTimer clock;
            clock.start();
            bool burst = true;
            // Four resizes, growing by a different width each time, 100 pixels in all, so each one
            // is a real change of size. burst stays true only if the picture was still the old one
            // after each step.
            for (int i = 1; i <= 4; ++i) {
                if (i > 1) {
                    // What each resize posted is handled before the next, as in a drag; a
                    // sleep here would let a loaded machine pass the 100 ms between two.
                    QCoreApplication::processEvents();
                    burst = burst && picture().cacheKey() == key;
                }
                form_->resize(form_->width() + 10 * i, form_->height() + 5);
            }
            burst = burst && picture().cacheKey() == key;
            // The first redraw, however long a busy machine takes; then none for 300 ms more.
            QList<qint64> redrawsAt;
            QElapsedTimer sinceRedraw;
            // Up to ten seconds for the first redraw. After that the wait goes on until 300 ms
            // have passed without another, and each further redraw starts this count again, so a
            // late second one is caught.
            while (redrawsAt.isEmpty() ? clock.elapsed() < 10000 : sinceRedraw.elapsed() < 300) {
                QTest::qWait(1);
                if (picture().cacheKey() != key) {
                    key = picture().cacheKey();
                    redrawsAt << clock.elapsed();
                    sinceRedraw.start();
                }
            }
            // The picture changed in the middle of the burst, so the count says nothing about the
            // rule. The loop goes round again, and the window simply keeps its larger size.
            if (!burst)
                continue;
            QCOMPARE(redrawsAt.size(), 1);
            // The clock was started before the first resize, so a time below 100 ms would mean
            // that the window did not wait.
            QVERIFY2(redrawsAt[0] >= 100, qPrintable(QString::number(redrawsAt[0])));
            // The one redraw has to use the final size and not that of the resize which started
            // the timer.
            QCOMPARE(picture().size(), control<TImage>(*form_, "Image1")->size());
            return;
        }
        QFAIL("in three tries the preview was redrawn before the burst of resizes ended");
    }

    // Draws in red and collects the colours of the whole picture. Exactly two may occur, red and
    // its complement cyan (FF0000 against 00FFFF), so smoothed edges with mixed colours would
    // fail, and so would an area left unpainted. The mask drops the alpha byte before comparing.
    void previewFillsTheImageInTheFontColours() {
        changeFont(*form_, [&](TFont &f) { f.Color = clRed; });
        form_->UpdatePreview();
        const QImage picture = control<TImage>(*form_, "Image1")->Picture();
        QCOMPARE(picture.size(), control<TImage>(*form_, "Image1")->size());
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        QCOMPARE(colours, (QSet<QRgb>{0xFF0000, 0x00FFFF}));
    }

    // Closing the window, or a reset, while the file is written lets it finish with the window
    // on the screen and its buttons disabled; then the window closes without a message.
    void closingDuringGenerationKeepsTheWindowUntilTheFileIsComplete_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("close") << false;
        QTest::newRow("reset") << true;
    }

    void closingDuringGenerationKeepsTheWindowUntilTheFileIsComplete() {
        QFETCH(bool, reset);
        const QString target = dir_.filePath(QStringLiteral("closed.gdf"));
        // Puts a settings file there for both rows, so that its absence after a reset means it was
        // removed and not that it never existed.
        writeSettings("[Font]\nSize=30\n");
        int launches = 0;
        // Replaces init's empty launcher with a counter: a reset has to launch the program again
        // exactly once, an ordinary close not at all.
        form_->SetLauncher([&launches](const QString &, const QString &) { ++launches; });
        form_->SetFont(FixtureFont(20));
        SeenMessage unexpected;
        // A reset asks first; any other message box left open is unexpected.
        ModalScript script({saveAs(target), reset ? answerQuestion(QMessageBox::Yes)
                                                  : ModalScript::Answer([&](QWidget *w) {
                                                        acceptMessage(unexpected)(w);
                                                    })},
                           reset ? 60000 : 3000);
        bool closeAsked = false, closing = false, hiddenEarly = false, buttonEnabled = false;
        QTimer closer;
        // Runs again and again beside the writing. It first waits for Button1 to be disabled, the
        // sign that the work has begun, then closes the window or resets once, and after that
        // watches until the target file exists.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (closing) {
                // Both flags collect over the samples, and they count only while the target is not
                // there yet. Once the file is complete, the window may go away.
                hiddenEarly = hiddenEarly || (!form_->isVisible() && !QFile::exists(target));
                if (!QFile::exists(target))
                    buttonEnabled = buttonEnabled ||
                                    control<QPushButton>(*form_, "Button1")->isEnabled() ||
                                    control<QPushButton>(*form_, "Button2")->isEnabled() ||
                                    control<QPushButton>(*form_, "Button3")->isEnabled();
            } else if (!closeAsked && !control<QPushButton>(*form_, "Button1")->isEnabled()) {
                // The reset's question runs this timer again while it is open.
                closeAsked = true;
                if (reset)
                    control<QPushButton>(*form_, "Button3")->click();
                else
                    form_->close();
                // Set after the close or the reset has been asked for. While the reset's question
                // is open, closeAsked is already true and this is still false, so the calls that
                // the timer makes in between do nothing.
                closing = true;
            }
        });
        closer.start(0);
        // The click is queued and not made here, so that it happens inside exec() and the
        // application's loop is the one that ends when the window closes.
        QTimer::singleShot(0, control<QPushButton>(*form_, "Button1"),
                           [this] { control<QPushButton>(*form_, "Button1")->click(); });
        QElapsedTimer clock;
        clock.start();
        // Returns when the last visible window has closed, which is Qt's default. So the test also
        // proves that the window does close by itself once the file is done.
        QApplication::exec();
        QVERIFY(closing);
        QVERIFY2(!hiddenEarly, "the window went away before the file was complete");
        QVERIFY2(!buttonEnabled, "a button was enabled after the close");
        QVERIFY(!form_->isVisible());
        // The complete bytes are compared: closing early must not cut the file short.
        QCOMPARE(readAll(target), gdFontBytes(FixtureFont(20)));
        QVERIFY2(unexpected.text.isEmpty(), qPrintable(unexpected.text));
        QCOMPARE(launches, reset ? 1 : 0);
        QCOMPARE(QFile::exists(dir_.filePath("settings.ini")), !reset);
        // The whole run has to end promptly. A window that stayed open for a while after the file
        // was finished would still pass the checks above, but not this one.
        QVERIFY(clock.elapsed() < 2500);
    }

    // Asks for a size far below the minimum and expects the window to stop at 471 x 229, the same
    // bounds that a fresh window reports.
    void windowCannotShrinkBelowItsMinimum() {
        form_->resize(100, 100);
        QVERIFY(form_->width() >= 471);
        QVERIFY(form_->height() >= 229);
        // The preview and both lower buttons stay inside the window.
        QVERIFY(control<QPushButton>(*form_, "Button3")->geometry().bottom() < form_->height());
        QVERIFY(control<TImage>(*form_, "Image1")->geometry().bottom() <
                control<QPushButton>(*form_, "Button1")->geometry().top());
    }

private:
    // Writes over the settings file in the window's folder; the destructor of file closes it on
    // return. As the check is in a helper, a failure to open ends just the helper, and the calling
    // test goes on with its failure recorded.
    void writeSettings(const QByteArray &text) {
        QFile file(dir_.filePath(QStringLiteral("settings.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // One folder for the whole run, emptied by cleanup between tests. It is declared before form_,
    // so it is destroyed after it, and a window still there at the end has its folder until it is
    // gone.
    QTemporaryDir dir_;
    // Filled by init and used by cleanup without a null check, so a test that resets it has to
    // call init again before it returns.
    std::unique_ptr<TForm1> form_;
};

// Qt Test finds the slots above through the class's meta-object. As the class is declared in a
// .cpp file, the code moc makes for it has to be included at the end, after the class is complete.
GLYPHORN_WINDOW_TEST_MAIN(FormTest)
#include "form_test.moc"
