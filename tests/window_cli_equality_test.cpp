// The window and glyphorn-cli write the same bytes for the same choices: the font by family or by
// file (opened or dropped), a family's named style, a collection's font, a variable font's named
// instance, a bitmap font in its own code page, its size and style, the encoding, the hinting,
// smoothing (and its threshold), cell (and the even cell's width) and the codes, each set through
// the window's own controls, against the matching options of "glyphorn-cli convert"; and under a
// dark desktop, whose text colour is the font's default colour.
#include "tests/fixture_font.h"
#include "tests/packaged_fonts.h"
#include "tests/test_files.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

namespace {

// The fixture is reached in two ways: by this family name, given to the font dialog and to --font,
// and by the file below, given to the open dialog or a drop and to --font-file.
const QString kFixtureFamily = QStringLiteral("Glyphorn Fixture");
const QString kFixtureFile = QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf");
const QString kDejaVuFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
// Faces of Debian's font packages: a collection made of Carlito's four files in the test's folder,
// a variable font, and a bitmap font in a code page of its own.
const QString kCollection = QStringLiteral("carlito.ttc");
// Ends in a slash, so a file name can be appended to it directly.
const QString kCarlitoDir = QStringLiteral("/usr/share/fonts/truetype/crosextra/");
const QString kPcfFile = QStringLiteral("/usr/share/fonts/X11/misc/9x15-ISO8859-2.pcf.gz");
// A proportional bitmap font, wider than its typical character.
const QString kProportionalPcfFile = QStringLiteral("/usr/share/fonts/X11/75dpi/charR12.pcf.gz");
// Windows bitmap fonts of three sizes each, Western and Cyrillic.
const QString kFonFile = QStringLiteral("/usr/share/wine/fonts/sserife.fon");
const QString kCyrillicFonFile = QStringLiteral("/usr/share/wine/fonts/sserifer.fon");
// The two filter texts are handed to saveWithFilter, which picks the output format in the save
// dialog, so they must match the dialog's own wording.
const QString kGdFilter = QStringLiteral("GD Font (*.gdf)");
const QString kCFilter = QStringLiteral("C source for libgd (*.c)");

// Chooses in the font dialog the face family (empty: the one shown) at points, picks style from
// its style list (empty: the one shown), sets the bold and italic boxes, black ink and the Default
// script (the command line's starting ones), and confirms. Face and size are set with the embedded
// chooser's setCurrentFont, which selects them in its lists as clicking them would; the rest is
// clicked.
ModalScript::Answer chooseFont(const QString &family, const QString &style, int points, bool bold,
                               bool italic) {
    // Everything is captured by copy, because the answer runs later, when the dialog is up and
    // chooseFont has long returned. A failing QVERIFY or QCOMPARE in here leaves just this lambda,
    // so the dialog may then stay unconfirmed.
    return [=](QWidget *w) {
        auto *fonts = w->findChild<QFontDialog *>(QStringLiteral("fontChooser"));
        QVERIFY(fonts);
        // With an empty family the dialog's current font is the starting point, which keeps the
        // face of a font file opened before.
        QFont chosen = family.isEmpty() ? fonts->currentFont() : QFont(family);
        chosen.setPointSize(points);
        fonts->setCurrentFont(chosen);
        // The style comes after family and size, and the font is read back first, so that the
        // style name is applied to the face the dialog really selected. The comparison then shows
        // that the dialog took the style and did not settle on another one.
        if (!style.isEmpty()) {
            chosen = fonts->currentFont();
            chosen.setStyleName(style);
            fonts->setCurrentFont(chosen);
            QCOMPARE(fonts->currentFont().styleName(), style);
        }
        for (const auto &[name, on] :
             {std::pair{"boldCheck", bold}, std::pair{"italicCheck", italic}}) {
            auto *box = w->findChild<QCheckBox *>(QLatin1String(name));
            QVERIFY2(box, name);
            // A click toggles the box, so it is clicked only when its state is not yet the wanted
            // one. This also corrects a state that came with the face or style selected above.
            if (box->isChecked() != on)
                QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(box->isChecked(), on);
        }
        for (const auto &[name, item] :
             {std::pair{"colorCombo", "Black"}, std::pair{"scriptCombo", "Default"}}) {
            auto *combo = w->findChild<QComboBox *>(QLatin1String(name));
            QVERIFY2(combo, name);
            const int index = combo->findText(QLatin1String(item));
            QVERIFY2(index >= 0, item);
            combo->setCurrentIndex(index);
            // QComboBox emits activated for a user's choice but not for setCurrentIndex, so it is
            // emitted by hand to let code connected to that signal see the choice.
            emit combo->activated(index);
        }
        w->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    };
}

// Runs glyphorn-cli with arguments, the fixture fonts installed through their fontconfig file;
// returns its standard error, or why it did not end with exit code 0 in *failed.
QString runCli(const QStringList &arguments, bool *failed) {
    // The inserted variables replace the inherited ones: the offscreen platform needs no display,
    // and the fontconfig file gives the program the same fonts as this process.
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromUtf8(kTestFontsConf));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(GLYPHORN_CLI), arguments);
    // Four minutes at most. The result is false on a timeout and also when the program could not
    // be started, and both count as a failure.
    const bool finished = cli.waitForFinished(240000);
    *failed = !finished || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0;
    // The text is returned on success too, so callers must judge the run by *failed and use the
    // text as the explanation.
    return QString::fromUtf8(cli.readAllStandardError());
}

// Runs command with sh, glyphorn-cli on its path, as runCli runs the program; returns its
// standard error, or why it did not end with exit code 0.
QString runShell(const QString &command) {
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FONTCONFIG_FILE"), QString::fromUtf8(kTestFontsConf));
    // The folder of the tested program goes in front of the old PATH, so the bare name
    // glyphorn-cli in the command finds this build before an installed one. For example, a program
    // in /build turns /usr/bin into /build:/usr/bin.
    env.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(GLYPHORN_CLI)).absolutePath() +
                                           QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    // A shell that hangs, cannot start or crashes gives a fixed text instead of an empty one,
    // since callers take an empty result as success.
    if (!shell.waitForFinished(240000) || shell.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("sh did not finish");
    const QString errors = QString::fromUtf8(shell.readAllStandardError());
    // With exit code 0 the bare error output is returned, which is empty for a silent run. Any
    // other code puts a prefix before it, as in "exit 2: ", so a failure without a message is
    // still not empty.
    return shell.exitCode() == 0 ? errors
                                 : QStringLiteral("exit %1: ").arg(shell.exitCode()) + errors;
}

} // namespace

// Both tests follow one pattern: drive a real TForm1 through its controls and dialogs, let it save
// a font, run the command line with the matching options, and compare the files byte by byte.
// Dialogs are modal, so a ModalScript with the answers is set up before the click that opens them.
// All files go into dir_, which the rows share one after another and which cleanup empties between
// them.
class WindowCliEqualityTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this once before the tests and runs none of them when it fails. DejaVu Sans is
    // required here rather than skipped over, because many rows and the whole dark palette test
    // draw with it.
    void initTestCase() {
        QApplication::setApplicationName(QStringLiteral("Glyphorn"));
        QVERIFY(LoadFixtureFont());
        QVERIFY2(QFileInfo(kDejaVuFile).isFile(), qPrintable(kDejaVuFile));
    }

    // Runs before each row, so a row does not start without a folder to write to.
    void init() { QVERIFY(dir_.isValid()); }

    // Runs after each row, failed or skipped ones too. The folder is emptied and made again under
    // the same path because the tests compare exact file lists: a sample.c and sample.h left by a
    // C source row would break the next .gdf row.
    void cleanup() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    // A row streams its values in the order of the 16 addColumn calls, and the test fetches them
    // by column name. A new column therefore needs a value at the same place in every row. Most
    // values serve twice, as the choice made in the window and as the option of the command line,
    // so a row must be valid for both.
    void windowAndCommandLineWriteTheSameBytes_data() {
        QTest::addColumn<QString>("font");   // a family, or a font file's path
        QTest::addColumn<QString>("source"); // a family, a file opened, a file dropped
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("encoding"); // empty: "From script"
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("cSource");
        QTest::addColumn<int>("cellWidth"); // even only; 0: the face's typical width
        QTest::addColumn<QString>("codes"); // empty: the first ones, 32-255
        // A style picked in the font dialog's list, and the face picked among a font file's
        // several; the command line's options for them.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("face");
        // The window picks a face by its listed title or style, the command line by these options,
        // which are passed on unchanged. Nothing derives one from the other, so the row's author
        // must make both name the same face.
        QTest::addColumn<QStringList>("faceOptions");
        QTest::addColumn<QString>("hinting"); // empty: the best, left to the program
        QTest::addColumn<int>("threshold");   // smooth only; 0: any coverage
        const QString family = kFixtureFamily, fixture = kFixtureFile, dejaVu = kDejaVuFile;
        const QString none;
        // clang-format off
        QTest::newRow("family, 8 pt, from script, whole")
            << family << "family" << 8 << false << false << none << false << "whole" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("family, 13 pt bold, ISO-8859-2, tight")
            << family << "family" << 13 << true << false << "ISO-8859-2" << false << "tight" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("family, 30 pt italic, KOI8-R, smooth, metrics")
            << family << "family" << 30 << false << true << "KOI8-R" << true << "metrics" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("family, 13 pt bold italic, IBM866, smooth, whole")
            << family << "family" << 13 << true << true << "IBM866" << true << "whole" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("family, 8 pt, windows-1251, smooth, tight")
            << family << "family" << 8 << false << false << "windows-1251" << true << "tight" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("fixture file, 13 pt, from script, whole")
            << fixture << "opened" << 13 << false << false << none << false << "whole" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("fixture file, 8 pt synthetic bold, KOI8-R, metrics")
            << fixture << "opened" << 8 << true << false << "KOI8-R" << false << "metrics" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("fixture file, 30 pt italic, windows-1251, smooth, tight")
            << fixture << "opened" << 30 << false << true << "windows-1251" << true << "tight" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 8 pt, from script, whole")
            << dejaVu << "opened" << 8 << false << false << none << false << "whole" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 13 pt bold, ISO-8859-2, smooth, metrics")
            << dejaVu << "opened" << 13 << true << false << "ISO-8859-2" << true << "metrics" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 30 pt bold italic, IBM866, tight")
            << dejaVu << "opened" << 30 << true << true << "IBM866" << false << "tight" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 13 pt italic, KOI8-R, smooth, whole")
            << dejaVu << "opened" << 13 << false << true << "KOI8-R" << true << "whole" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 8 pt, windows-1251, metrics")
            << dejaVu << "opened" << 8 << false << false << "windows-1251" << false << "metrics" << false << 0 << none << none << none << QStringList() << none << 0;
        // A C source row expects two files, sample.c and sample.h, and both are compared.
        QTest::newRow("C source: family, 13 pt, ISO-8859-2, smooth, tight")
            << family << "family" << 13 << false << false << "ISO-8859-2" << true << "tight" << true << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("C source: DejaVu file, 8 pt bold, KOI8-R, metrics")
            << dejaVu << "opened" << 8 << true << false << "KOI8-R" << false << "metrics" << true << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("fixture file dropped, 13 pt bold, KOI8-R, tight")
            << fixture << "dropped" << 13 << true << false << "KOI8-R" << false << "tight" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file dropped, 8 pt italic, from script, smooth, metrics")
            << dejaVu << "dropped" << 8 << false << true << none << true << "metrics" << false << 0 << none << none << none << QStringList() << none << 0;
        // A cell width of 0 means that the window's width box is left alone and --cell-width is
        // not passed, so both programs must work out the same even width themselves.
        QTest::newRow("family, 13 pt, from script, even")
            << family << "family" << 13 << false << false << none << false << "even" << false << 0 << none << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 13 pt bold, ISO-8859-2, smooth, even")
            << dejaVu << "opened" << 13 << true << false << "ISO-8859-2" << true << "even" << false << 0 << none << none << none << QStringList() << none << 0;
        // Here the 5 is typed into the window's width box and passed as --cell-width 5.
        QTest::newRow("DejaVu file, 13 pt, KOI8-R, even 5 px wide")
            << dejaVu << "opened" << 13 << false << false << "KOI8-R" << false << "even" << false << 5 << none << none << none << QStringList() << none << 0;
        QTest::newRow("C source: DejaVu file, 8 pt, from script, even 12 px wide")
            << dejaVu << "opened" << 8 << false << false << none << false << "even" << true << 12 << none << none << none << QStringList() << none << 0;
        // The text must be an entry of the window's code list exactly as written and is also the
        // value of --codes.
        QTest::newRow("DejaVu file, 13 pt, IBM437, whole, codes 0-255")
            << dejaVu << "opened" << 13 << false << false << "IBM437" << false << "whole" << false << 0 << "0-255" << none << none << QStringList() << none << 0;
        QTest::newRow("family, 8 pt, from script, even, codes 0-255")
            << family << "family" << 8 << false << false << none << false << "even" << false << 0 << "0-255" << none << none << QStringList() << none << 0;
        QTest::newRow("DejaVu file, 13 pt, from script, tight, codes 32-126")
            << dejaVu << "opened" << 13 << false << false << none << false << "tight" << false << 0 << "32-126" << none << none << QStringList() << none << 0;
        QTest::newRow("C source: family, 13 pt, from script, metrics, codes 32-126")
            << family << "family" << 13 << false << false << none << false << "metrics" << true << 0 << "32-126" << none << none << QStringList() << none << 0;
        const QString freeSans = QStringLiteral("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
        // A row with a hinting makes a third run with another one, to prove that the choice
        // matters for this face and size. For "none" that other run uses "native".
        QTest::newRow("DejaVu file, 13 pt, KOI8-R, whole, unhinted")
            << dejaVu << "opened" << 13 << false << false << "KOI8-R" << false << "whole" << false << 0 << none << none << none << QStringList() << "none" << 0;
        // The other run for "native" uses "auto", so the face must come out differently under the
        // two, or the row fails.
        QTest::newRow("FreeSans file, 8 pt, ISO-8859-2, tight, its own hinting")
            << freeSans << "opened" << 8 << false << false << "ISO-8859-2" << false << "tight" << false << 0 << none << none << none << QStringList() << "native" << 0;
        QTest::newRow("DejaVu file, 8 pt bold, from script, even, autohinted")
            << dejaVu << "opened" << 8 << true << false << none << false << "even" << false << 0 << none << none << none << QStringList() << "auto" << 0;
        // The other run of this row has the same options without --threshold, so a threshold of
        // 128 must change some glyph.
        QTest::newRow("DejaVu file, 13 pt, windows-1251, smooth, threshold 128")
            << dejaVu << "opened" << 13 << false << false << "windows-1251" << true << "whole" << false << 0 << none << none << none << QStringList() << none << 128;
        // Hinting and threshold are varied together here: the other run uses "native" and has no
        // threshold.
        QTest::newRow("C source: DejaVu file, 8 pt, from script, smooth, threshold 64, light")
            << dejaVu << "opened" << 8 << false << false << none << true << "metrics" << true << 0 << none << none << none << QStringList() << "light" << 64;
        const QString dejaVuSans = QStringLiteral("DejaVu Sans");
        // Debian 12 and 13 package the variable Inter under other names; none: the rows skip.
        const PackagedInter packaged = InstalledInter().value_or(PackagedInter{});
        const QString inter = QString::fromStdString(packaged.Family),
                      interFile = QString::fromStdString(packaged.Roman),
                      semiBold = QString::fromStdString(packaged.SemiBold);
        // The bold column is true because the style is bold: the dialog's Bold box must end up on,
        // and the command line gets --bold beside --style.
        QTest::newRow("a family's named style: DejaVu Sans Condensed Bold, 13 pt, ISO-8859-2")
            << dejaVuSans << "family" << 13 << true << false << "ISO-8859-2" << false << "whole" << false << 0 << none
            << "Condensed Bold" << none << QStringList{"--style", "Condensed Bold"} << none << 0;
        QTest::newRow("a family's light style: DejaVu Sans ExtraLight, 8 pt, smooth, even")
            << dejaVuSans << "family" << 8 << false << false << none << true << "even" << false << 0 << none
            << "ExtraLight" << none << QStringList{"--style", "ExtraLight"} << none << 0;
        QTest::newRow("an installed variable font's instance: Inter Semi Bold, 13 pt, KOI8-R")
            << inter << "family" << 13 << true << false << "KOI8-R" << false << "tight" << false << 0 << none
            << semiBold << none << QStringList{"--style", semiBold} << none << 0;
        // The font column holds just the collection's file name; the test builds the file and puts
        // its full path there. Font 1 is Bold because carlitoCollection joins Regular, Bold,
        // Italic and Bold Italic in that order, counted from 0.
        QTest::newRow("a collection's font: Carlito Bold of a .ttc, 13 pt")
            << kCollection << "opened" << 13 << true << false << none << false << "whole" << false << 0 << none
            << none << "Carlito Bold (font 1)" << QStringList{"--face-index", "1"} << none << 0;
        QTest::newRow("a collection's font: Carlito Italic of a .ttc, 8 pt, windows-1251, metrics")
            << kCollection << "opened" << 8 << false << true << "windows-1251" << false << "metrics" << false << 0 << none
            << none << "Carlito Italic (font 2)" << QStringList{"--face-index", "2"} << none << 0;
        // The face list names an instance by family and style with a space between them, while the
        // command line takes the style alone.
        QTest::newRow("a variable font file's instance: Inter Semi Bold, 13 pt, smooth")
            << interFile << "opened" << 13 << true << false << none << true << "whole" << false << 0 << none
            << none << inter + ' ' + semiBold << QStringList{"--style", semiBold} << none << 0;
        // Regular is picked in the list and bold comes from the dialog's box, so no face option is
        // passed and --bold alone must lead the command line to the same glyphs. The row after
        // this does the same with both boxes on a variable font.
        QTest::newRow("a collection's bold by the Bold box: Carlito Regular of a .ttc, 13 pt")
            << kCollection << "opened" << 13 << true << false << none << false << "whole" << false << 0 << none
            << none << "Carlito Regular (font 0)" << QStringList() << none << 0;
        QTest::newRow("a variable font's bold italic by the boxes: Inter, 8 pt, KOI8-R")
            << interFile << "opened" << 8 << true << true << "KOI8-R" << false << "tight" << false << 0 << none
            << none << inter + " Regular" << QStringList() << none << 0;
        // 11 points at 96 dpi are 11 * 96 / 72 = 14.67 pixels, close to the 15 in the font's name.
        // A bitmap font has fixed sizes, so the points have to be chosen to fit it.
        QTest::newRow("a bitmap font in its own code page: 9x15-ISO8859-2, ISO-8859-2")
            << kPcfFile << "opened" << 11 << false << false << "ISO-8859-2" << false << "whole" << false << 0 << none
            << none << none << QStringList() << none << 0;
        QTest::newRow("a proportional bitmap font in the even cell: charR12, ISO-8859-1")
            << kProportionalPcfFile << "opened" << 12 << false << false << "ISO-8859-1" << false << "even" << false << 0 << none
            << none << none << QStringList() << none << 0;
        QTest::newRow("a Windows .fon in the even cell: MS Sans Serif, 10 pt, 4 px wide")
            << kFonFile << "opened" << 10 << false << false << none << false << "even" << false << 4 << none
            << none << none << QStringList() << none << 0;
        QTest::newRow("a Windows .fon at one of its sizes: MS Sans Serif, 12 pt, from script")
            << kFonFile << "opened" << 12 << false << false << none << false << "whole" << false << 0 << none
            << none << none << QStringList() << none << 0;
        QTest::newRow("a Windows .fon dropped: Cyrillic MS Sans Serif, 8 pt bold, KOI8-R, tight")
            << kCyrillicFonFile << "dropped" << 8 << true << false << "KOI8-R" << false << "tight" << false << 0 << none
            << none << none << QStringList() << none << 0;
        // clang-format on
    }

    // The order of the steps matters. A font file is opened or dropped before the font dialog is
    // used, because the dialog then keeps the shown face and changes size and style. The remaining
    // controls follow, then the save. After that the command line writes its own copy, and last
    // the command from the closing message is run again over the window's files.
    void windowAndCommandLineWriteTheSameBytes() {
        QFETCH(QString, font);
        QFETCH(QString, source);
        QFETCH(int, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QString, encoding);
        QFETCH(bool, smooth);
        QFETCH(QString, cell);
        QFETCH(bool, cSource);
        QFETCH(int, cellWidth);
        QFETCH(QString, codes);
        QFETCH(QString, style);
        QFETCH(QString, face);
        QFETCH(QStringList, faceOptions);
        QFETCH(QString, hinting);
        QFETCH(int, threshold);
        // Rows that name a style or a face, and the .pcf row, are skipped unless all of these
        // packages are there, whichever of them the row itself uses. A DejaVu style row, for
        // example, is skipped on a machine without Carlito. Other rows pass through the loop
        // untouched.
        const QString dejaVuExtra =
            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf");
        for (const QString &needed : {dejaVuExtra, kCarlitoDir + "Carlito-Bold.ttf", kPcfFile})
            if ((!style.isEmpty() || !face.isEmpty() || font == kPcfFile) &&
                (!QFile::exists(needed) || !InstalledInter()))
                QSKIP("fonts-dejavu-extra, fonts-crosextra-carlito, fonts-inter-variable and "
                      "xfonts-base give the faces");
        // Unlike the check above, this one and the next two look just for the row's own file.
        if ((font == kFonFile || font == kCyrillicFonFile) && !QFile::exists(font))
            QSKIP("wine64 gives Wine's bitmap fonts");
        if (font == kProportionalPcfFile && !QFile::exists(font))
            QSKIP("xfonts-75dpi gives the proportional bitmap fonts");
        if (!QFile::exists(font) && font.endsWith(QStringLiteral("FreeSans.ttf")))
            QSKIP("fonts-freefont-ttf gives FreeSans");
        if (font == kCollection) {
            // From here on the font is a full path, as for the other files, so the open dialog,
            // the FontFile comparison and --font-file all get the same text. It is built after the
            // skip checks because it needs the Carlito package.
            font = dir_.filePath(kCollection);
            QVERIFY(writeFile(font, carlitoCollection()));
        }
        // Both programs write a file of the same name, so each needs a folder of its own.
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("window")));
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("cli")));

        TForm1 form(dir_.path());
        form.SetSaveOnExit(false);
        // A launcher that does nothing keeps the form from starting another program through it
        // during the test.
        form.SetLauncher([](const QString &, const QString &) {});
        form.show();
        // Waits while events are handled, since the window becomes active some time after show.
        // The controls are not touched before that.
        QTRY_VERIFY(form.IsActivated());
        // Points become pixels at the command line's 96 dpi only on a screen of 96 dpi.
        QCOMPARE(form.Font().PixelsPerInch, 96);

        // Chooses between --font-file and --font later on, and here whether the font dialog is
        // asked for a family or keeps the face it shows.
        const bool fromFile = source != "family";
        if (source == "opened") {
            // The script must exist before the click, because the click does not return until the
            // dialogs it opens are closed. It is given both answers in every case, though the face
            // list comes up just for a file with several faces.
            ModalScript script(
                {chooseFileIn(QStringLiteral("OpenFontFileDialog"), font), pickFace(face)});
            QTest::mouseClick(control<QPushButton>(form, "ButtonOpenFontFile"), Qt::LeftButton);
            // Without a face in the row, one answer shows that the file dialog was the sole
            // question; with one, the second answer shows that the face list appeared and was
            // used.
            QCOMPARE(script.answered(), face.isEmpty() ? 1 : 2);
        }
        if (source == "dropped")
            QVERIFY(dropFileOn(form, font));
        if (fromFile) {
            // Waits for the file to arrive, then compares it. FontFile holds the name in the file
            // system's encoding, so the path is converted the same way first.
            QTRY_VERIFY(!form.Font().FontFile.empty());
            QCOMPARE(form.Font().FontFile, QFile::encodeName(font).toStdString());
        }
        {
            // The inner block ends this script before the next one is made.
            ModalScript script(
                {chooseFont(fromFile ? QString() : font, style, points, bold, italic)});
            QTest::mouseClick(control<QPushButton>(form, "Button2"), Qt::LeftButton);
            QCOMPARE(script.answered(), 1);
        }
        const TFont &chosen = form.Font();
        // Checked before anything is written, so that a choice lost in the dialog is reported as
        // such and not as a difference between two files.
        QCOMPARE(chosen.Size(), points);
        QCOMPARE(chosen.Style.Contains(fsBold), bold);
        QCOMPARE(chosen.Style.Contains(fsItalic), italic);
        // The same face in the dialog keeps the file.
        QCOMPARE(chosen.FontFile, fromFile ? QFile::encodeName(font).toStdString() : std::string());
        if (!fromFile)
            QCOMPARE(QString::fromStdString(chosen.Name()), font);

        // Entry 0 stands for "From script", which the comparison of the shown text below confirms.
        // findText gives -1 for an encoding the list lacks, and the check on page stops the row
        // there.
        const int page =
            encoding.isEmpty() ? 0 : control<QComboBox>(form, "ComboEncoding")->findText(encoding);
        QVERIFY2(page >= 0, qPrintable(encoding));
        control<QComboBox>(form, "ComboEncoding")->setCurrentIndex(page);
        QCOMPARE(control<QComboBox>(form, "ComboEncoding")->currentText(),
                 encoding.isEmpty() ? QStringLiteral("From script") : encoding);
        if (control<QCheckBox>(form, "CheckSmooth")->isChecked() != smooth)
            QTest::mouseClick(control<QCheckBox>(form, "CheckSmooth"), Qt::LeftButton);
        QCOMPARE(control<QCheckBox>(form, "CheckSmooth")->isChecked(), smooth);
        // Types value over the number in the box called name, as a user does.
        const auto typeNumber = [&form](const char *name, int value) {
            QSpinBox *box = control<QSpinBox>(form, name);
            box->setFocus();
            // Typed digits replace selected text. Without the selection a 5 typed into a box
            // showing 12 would be added to the 12.
            box->selectAll();
            QTest::keyClicks(box, QString::number(value));
            // Confirms that the box accepted the number, for instance that its range allows it. A
            // failure marks the test as failed but returns just from the lambda.
            QCOMPARE(box->value(), value);
        };
        // The threshold is typed only where it counts: the box is off without smoothing.
        QCOMPARE(control<QSpinBox>(form, "SpinThreshold")->isEnabled(), smooth);
        if (threshold > 0)
            typeNumber("SpinThreshold", threshold);
        // Picks the entry of the list called name that stands for the command line's value.
        const auto pick = [&form](const char *name, const QString &value) {
            QComboBox *list = control<QComboBox>(form, name);
            // Looks the entry up by its data and not by the text shown, because the data is the
            // same word the command line takes, such as "whole" or "native".
            const int index = list->findData(value);
            QVERIFY2(index >= 0, qPrintable(value));
            list->setCurrentIndex(index);
        };
        // A row without a hinting leaves the list at its start and passes no --hinting, which also
        // compares the defaults of the two programs.
        if (!hinting.isEmpty())
            pick("ComboHinting", hinting);
        pick("ComboCell", cell);
        // The width is typed only where it counts: the box is off for the other cells.
        QCOMPARE(control<QSpinBox>(form, "SpinCellWidth")->isEnabled(), cell == "even");
        if (cellWidth > 0)
            typeNumber("SpinCellWidth", cellWidth);
        if (!codes.isEmpty()) {
            const int codesIndex = control<QComboBox>(form, "ComboCodes")->findText(codes);
            QVERIFY2(codesIndex >= 0, qPrintable(codes));
            control<QComboBox>(form, "ComboCodes")->setCurrentIndex(codesIndex);
        }

        const QString name = cSource ? QStringLiteral("sample.c") : QStringLiteral("sample.gdf");
        const QString windowDir = dir_.filePath(QStringLiteral("window"));
        const QString cliDir = dir_.filePath(QStringLiteral("cli"));
        // Declared outside the block because the message text is still needed after the script has
        // ended: for the check of its first line and for the command in its last one.
        SeenMessage done;
        {
            ModalScript script({saveWithFilter(cSource ? kCFilter : kGdFilter,
                                               windowDir + QLatin1Char('/') + name),
                                acceptMessage(done)},
                               120000);
            QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
            // Exactly two dialogs may come up, the save dialog and the closing message.
            QCOMPARE(script.answered(), 2);
        }
        QVERIFY2(done.text.startsWith(QStringLiteral("Fontfile generated!\n")),
                 qPrintable(done.text));

        // The cell and the ink are passed in every row, black being what chooseFont set in the
        // dialog. The options added below are passed only when the row sets them, so the rest
        // depends on equal defaults.
        QStringList arguments{QStringLiteral("convert"),
                              fromFile ? QStringLiteral("--font-file") : QStringLiteral("--font"),
                              font,
                              QStringLiteral("--size"),
                              QString::number(points),
                              QStringLiteral("--cell"),
                              cell,
                              QStringLiteral("--color"),
                              QStringLiteral("000000"),
                              QStringLiteral("--quiet"),
                              QStringLiteral("-o"),
                              cliDir + QLatin1Char('/') + name};
        arguments << faceOptions;
        if (bold)
            arguments << QStringLiteral("--bold");
        if (italic)
            arguments << QStringLiteral("--italic");
        if (!encoding.isEmpty())
            arguments << QStringLiteral("--encoding") << encoding;
        if (smooth)
            arguments << QStringLiteral("--smooth");
        if (cSource)
            arguments << QStringLiteral("--format") << QStringLiteral("c");
        if (cellWidth > 0)
            arguments << QStringLiteral("--cell-width") << QString::number(cellWidth);
        if (!codes.isEmpty())
            arguments << QStringLiteral("--codes") << codes;
        // With another hinting (the font's own against the autohinter: the best hinting is one of
        // them, chosen per release of a face) and without a threshold the command line writes
        // other glyphs: the rows that choose them show that the window's choice is drawn.
        QStringList otherDrawing = arguments;
        // otherDrawing was copied before --hinting and --threshold are added to arguments, and
        // that order must stay. It gets "auto" for "native" and "native" for "none", "light" and
        // "auto"; a row that sets just a threshold gets neither option.
        if (!hinting.isEmpty())
            otherDrawing << QStringLiteral("--hinting")
                         << (hinting == QLatin1String("native") ? QStringLiteral("auto")
                                                                : QStringLiteral("native"));
        if (!hinting.isEmpty())
            arguments << QStringLiteral("--hinting") << hinting;
        if (threshold > 0)
            arguments << QStringLiteral("--threshold") << QString::number(threshold);
        bool failed = true;
        const QString errors = runCli(arguments, &failed);
        QVERIFY2(!failed, qPrintable(errors));
        // Equal files alone would not show that a drawing option works, as both programs could
        // ignore it. This extra run must therefore give a different file.
        if (!hinting.isEmpty() || threshold > 0) {
            const QString otherDir = dir_.filePath(QStringLiteral("default"));
            QVERIFY(QDir().mkpath(otherDir));
            QStringList other = otherDrawing;
            // Replaces the value after -o and leaves the other options alone. The file name stays
            // the same too, so a difference in the bytes comes from the drawing options.
            other[other.indexOf(QStringLiteral("-o")) + 1] = otherDir + QLatin1Char('/') + name;
            const QString otherErrors = runCli(other, &failed);
            QVERIFY2(!failed, qPrintable(otherErrors));
            QVERIFY2(readAll(otherDir + QLatin1Char('/') + name) !=
                         readAll(cliDir + QLatin1Char('/') + name),
                     "the drawing options change nothing here");
        }

        // entryList sorts by name, so sample.c comes before sample.h as in the expected list.
        // Comparing whole lists also catches a file too many.
        const QStringList written = QDir(windowDir).entryList(QDir::Files);
        const QStringList expected =
            cSource ? QStringList{QStringLiteral("sample.c"), QStringLiteral("sample.h")}
                    : QStringList{name};
        QCOMPARE(written, expected);
        QCOMPARE(QDir(cliDir).entryList(QDir::Files), written);
        for (const QString &file : written) {
            const QByteArray mine = readAll(windowDir + QLatin1Char('/') + file);
            // A .gdf begins with four 32-bit numbers, 16 bytes, so a longer file holds glyphs as
            // well. The check also matters because readAll returns nothing for a file it cannot
            // read, and two unread files would compare as equal.
            QVERIFY2(mine.size() > 16, qPrintable(file));
            QVERIFY2(mine == readAll(cliDir + QLatin1Char('/') + file),
                     qPrintable(file + QStringLiteral(" differs from the command line's")));
        }

        // The command the message shows, run by a shell as a user pastes it, writes the same
        // files again.
        const QString command = done.text.section(QLatin1Char('\n'), -1);
        QVERIFY2(command.startsWith(QStringLiteral("glyphorn-cli convert ")), qPrintable(command));
        for (const QString &file : written) {
            const QByteArray mine = readAll(windowDir + QLatin1Char('/') + file);
            // The file is removed after its bytes are kept, so the comparison cannot pass on the
            // old copy if the command writes nothing or writes elsewhere.
            QVERIFY(QFile::remove(windowDir + QLatin1Char('/') + file));
            // With --quiet a good run prints nothing, and runShell puts text into its result for a
            // bad exit code, so an empty result covers both the exit code and stray messages.
            QVERIFY2(runShell(command + QStringLiteral(" --quiet")).isEmpty(), qPrintable(command));
            QVERIFY2(readAll(windowDir + QLatin1Char('/') + file) == mine,
                     qPrintable(file + QStringLiteral(" differs after ") + command));
        }
    }

    // Under a dark desktop the window's text colour, the font's default colour, is white or near
    // white: the preview draws the glyphs in it, and the file holds the same ink as the command
    // line's black-ink file, without any question about the colour.
    void aDarkPaletteWritesTheCommandLinesBytes_data() {
        QTest::addColumn<QString>("windowText");
        QTest::addColumn<bool>("smooth");
        QTest::newRow("white text, crisp") << "#ffffff" << false;
        QTest::newRow("white text, smooth") << "#ffffff" << true;
        QTest::newRow("near-white text, smooth") << "#eff0f1" << true;
    }

    // The palette is changed before the form is made, and the font dialog is not opened, so the
    // font keeps its default colour and follows the theme. The command line gets no --color and
    // writes in its own default ink; equal files then show that the light text colour did not
    // reach the file.
    void aDarkPaletteWritesTheCommandLinesBytes() {
        QFETCH(QString, windowText);
        QFETCH(bool, smooth);
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(role, QColor(windowText));
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            dark.setColor(role, QColor(0x20, 0x20, 0x20));
        QApplication::setPalette(dark);
        // The old palette comes back on every way out, including the early return of a failing
        // check. The object is declared before the form, so it is destroyed after it, and the form
        // never sees the palette change back.
        struct Restore {
            QPalette palette;
            ~Restore() { QApplication::setPalette(palette); }
        } restore{light};

        TForm1 form(dir_.path());
        form.SetSaveOnExit(false);
        form.SetLauncher([](const QString &, const QString &) {});
        form.show();
        QTRY_VERIFY(form.IsActivated());
        QCOMPARE(form.Font().PixelsPerInch, 96);
        {
            ModalScript script({chooseFileIn(QStringLiteral("OpenFontFileDialog"), kDejaVuFile)});
            QTest::mouseClick(control<QPushButton>(form, "ButtonOpenFontFile"), Qt::LeftButton);
            // One answer is enough, as DejaVuSans.ttf holds a single face and no face list
            // follows.
            QCOMPARE(script.answered(), 1);
        }
        QTRY_VERIFY(!form.Font().FontFile.empty());
        // The colour nobody chose: the theme's text colour, which the preview draws in.
        QCOMPARE(form.Font().Color, clWindowText);
        // A TColor keeps red in the lowest byte and blue in the third. For #eff0f1 that gives 0xEF
        // | 0xF0 << 8 | 0xF1 << 16 = 0xF1F0EF, the reverse of the order in the palette's text.
        QCOMPARE(ColorToRGB(form.Font().Color),
                 TColor(QColor(windowText).red() | QColor(windowText).green() << 8 |
                        QColor(windowText).blue() << 16));
        if (control<QCheckBox>(form, "CheckSmooth")->isChecked() != smooth)
            QTest::mouseClick(control<QCheckBox>(form, "CheckSmooth"), Qt::LeftButton);

        const QString mine = dir_.filePath(QStringLiteral("window.gdf"));
        const QString theirs = dir_.filePath(QStringLiteral("cli.gdf"));
        SeenMessage done;
        {
            // Only the save dialog and the closing message: no question about the colour.
            ModalScript script({saveWithFilter(kGdFilter, mine), acceptMessage(done)}, 120000);
            QTest::mouseClick(control<QPushButton>(form, "Button1"), Qt::LeftButton);
            // A question about the colour would be a further dialog; the count shows that the save
            // dialog and the closing message got the two answers.
            QCOMPARE(script.answered(), 2);
        }
        QVERIFY2(done.text.startsWith(QStringLiteral("Fontfile generated!\n")),
                 qPrintable(done.text));

        // No cell, encoding, codes or hinting are given, so the file also depends on the window
        // and the command line starting from the same defaults.
        QStringList arguments{QStringLiteral("convert"),
                              QStringLiteral("--font-file"),
                              kDejaVuFile,
                              QStringLiteral("--size"),
                              QString::number(form.Font().Size()),
                              QStringLiteral("--quiet"),
                              QStringLiteral("-o"),
                              theirs};
        if (form.Font().Style.Contains(fsBold))
            arguments << QStringLiteral("--bold");
        if (smooth)
            arguments << QStringLiteral("--smooth");
        bool failed = true;
        const QString errors = runCli(arguments, &failed);
        QVERIFY2(!failed, qPrintable(errors));
        const QByteArray written = readAll(mine);
        QVERIFY(written.size() > 16);
        // The glyph bytes follow the 16-byte header, and at least one of them must be 1, counted
        // here as ink. Otherwise two files of empty glyphs would pass as equal.
        QVERIFY2(written.mid(16).count('\1') > 0, "the window wrote no ink");
        QVERIFY2(written == readAll(theirs), "the window's file differs from the command line's");
    }

private:
    // One folder for the whole run: cleanup empties it and makes it again at the same path, and it
    // is deleted with the test object.
    QTemporaryDir dir_;
};

// The .moc file has to be included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
GLYPHORN_WINDOW_TEST_MAIN(WindowCliEqualityTest)
#include "window_cli_equality_test.moc"
