// The window's settings file driven through the real window: what the first activation loads,
// what the end of the window saves, the reset, and termination signals asking for a close.
#include "app/drawn_face.h"
#include "app/preview_pane.h"
#include "app/signal_close.h"
#include "app/window_placement.h"
#include "app/zoom_field.h"
#include "tests/fixture_font.h"
#include "tests/packaged_fonts.h"
#include "tests/root_config_watch.h"
#include "tests/test_files.h"
#include "tests/window_actions.h"
#include "tests/window_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns the numbers of the process's open socket descriptors.
QStringList socketDescriptors() {
    QStringList sockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The System flag is needed: the links in this folder that stand for sockets point to no real
    // path, and without the flag Qt leaves such entries out of the list.
    for (const QString &fd :
         fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        // readlink adds no terminating NUL. The zeroed buffer and the size reduced by one leave a
        // NUL after the text, so the string_view below ends where the link's text does. A socket
        // reads like "socket:[12345]", and its first seven characters are compared.
        char target[64] = {};
        if (::readlink(qPrintable(fds.filePath(fd)), target, sizeof target - 1) > 0 &&
            std::string_view(target).substr(0, 7) == "socket:")
            sockets << fd;
    }
    return sockets;
}

// Returns the size the frame adds to the client area.
QSize frameSize(const QWidget &window) {
    // Zero in both directions where the platform draws no frame, as the two sizes are then equal.
    return window.frameGeometry().size() - window.size();
}

// Gives the window the outer bounds outer.
void setOuterBounds(QWidget &window, const QRect &outer) {
    // move places the frame's corner, but resize sets the client area, so the frame's share has to
    // come off the size. Passing outer.size() straight on would make a framed window too large by
    // its borders and title bar.
    window.move(outer.topLeft());
    window.resize(outer.size() - frameSize(window));
}

// Ends an event loop the way the program's own loop ends before the window is destroyed.
void runAndQuitEventLoop() {
    // The quit is queued and runs once exec has started; a quit called before exec would be lost
    // and the loop would never return. The window still exists afterwards: it writes its settings
    // when the test destroys it, which is why the callers end the window's scope or reset its
    // pointer before they read the file.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// Rows with this marker are compared with the size of design_, which initTestCase reads from a
// real window, so the design size is not repeated as a number here. No row expects a real size
// below 1, so -1 cannot be mistaken for one.
constexpr int kDesignSize = -1; // a size column's marker for the design size

const QString kFixtureFile = QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf");
// The place where Debian's DejaVu package puts the font. The test that copies this file has no
// skip for a system without it and fails there.
const QString kDejaVuFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// Sets the window's option (a settings key) to value through its control, as a user would.
void setOption(TForm1 &form, const QString &option, const QString &value) {
    // A failed check in here returns from this function only: the test is marked as failed, but
    // the calling test function goes on with the option not set, so the first message in the log
    // is the one to look at. The control is driven by keys and clicks where that is practical, so
    // the window's own signal handling runs too.
    if (option == "File") {
        // The script has to exist before the click: the click opens a modal dialog with an event
        // loop of its own and comes back only when that dialog is closed, so nothing after it
        // could answer.
        ModalScript script({chooseFileIn(QStringLiteral("OpenFontFileDialog"), value)});
        QTest::mouseClick(control<QPushButton>(form, "ButtonOpenFontFile"), Qt::LeftButton);
        QCOMPARE(script.answered(), 1);
    } else if (option == "Encoding") {
        const int index = control<QComboBox>(form, "ComboEncoding")->findText(value);
        // Refuses 0 as well as -1: the row must name an entry other than the list's first one, or
        // saving and reading back could succeed without the option having been changed at all.
        QVERIFY2(index > 0, qPrintable(value));
        control<QComboBox>(form, "ComboEncoding")->setCurrentIndex(index);
    } else if (option == "Encoding typed") {
        // Typed in lower case and confirmed with Return, while the test expects the upper-case
        // name in the file and in the list: "koi8-u" has to come back as "KOI8-U". Control+A
        // selects the old text so that the first key replaces it.
        QLineEdit *edit = control<QComboBox>(form, "ComboEncoding")->lineEdit();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, value.toLower());
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (option == "Smooth") {
        // A click toggles the box and value is not looked at, so this switches smoothing on only
        // because the box starts out unchecked in a window without stored settings.
        QTest::mouseClick(control<QCheckBox>(form, "CheckSmooth"), Qt::LeftButton);
    } else if (option == "Hinting") {
        const int index = control<QComboBox>(form, "ComboHinting")->findData(value);
        QVERIFY2(index > 0, qPrintable(value));
        control<QComboBox>(form, "ComboHinting")->setCurrentIndex(index);
    } else if (option == "Threshold" || option == "Threshold kept") {
        // Typed while smoothing is on; kept, smoothing off again.
        QTest::mouseClick(control<QCheckBox>(form, "CheckSmooth"), Qt::LeftButton);
        // The box is enabled only while smoothing is on, which is why the click above comes first.
        // The old number is selected so that the typed digits replace it instead of being added to
        // it, and the comparison catches digits the box did not accept.
        QSpinBox *threshold = control<QSpinBox>(form, "SpinThreshold");
        threshold->setFocus();
        threshold->selectAll();
        QTest::keyClicks(threshold, value);
        QCOMPARE(threshold->value(), value.toInt());
        if (option == "Threshold kept")
            QTest::mouseClick(control<QCheckBox>(form, "CheckSmooth"), Qt::LeftButton);
    } else if (option == "Cell" || option == "CellWidth") {
        // The width box is enabled only for the "even" cell, so a width is entered after that mode
        // is chosen. For "Cell" the value itself is the mode.
        const QString cell = option == "Cell" ? value : QStringLiteral("even");
        const int index = control<QComboBox>(form, "ComboCell")->findData(cell);
        // Zero is allowed here, unlike in the other lists, because "even" has to be selectable
        // wherever it stands in the list.
        QVERIFY2(index >= 0, qPrintable(cell));
        control<QComboBox>(form, "ComboCell")->setCurrentIndex(index);
        if (option == "CellWidth") {
            QSpinBox *width = control<QSpinBox>(form, "SpinCellWidth");
            width->setFocus();
            width->selectAll();
            QTest::keyClicks(width, value);
            QCOMPARE(width->value(), value.toInt());
        }
    } else if (option == "Codes") {
        const int index = control<QComboBox>(form, "ComboCodes")->findText(value);
        QVERIFY2(index > 0, qPrintable(value));
        control<QComboBox>(form, "ComboCodes")->setCurrentIndex(index);
    } else if (option == "Zoom" || option == "Grid") {
        // The grid can be switched off from 4x on.
        const int zoom = option == "Zoom" ? value.toInt() : TImage::kGridZoom;
        // Steps up one press at a time and has no other way out, so the value must not be above
        // the largest zoom the box takes, which is 8; a larger one would keep the loop running.
        while (control<QSpinBox>(form, "SpinZoom")->value() < zoom)
            QTest::keyClick(control<QSpinBox>(form, "SpinZoom"), Qt::Key_Up);
        if (option == "Grid")
            QTest::mouseClick(control<QCheckBox>(form, "CheckGrid"), Qt::LeftButton);
    } else if (option == "ZoomOut") {
        // Down from 1x until the box shows it, as a user steps there.
        while (control<QSpinBox>(form, "SpinZoom")->text() != value &&
               control<QSpinBox>(form, "SpinZoom")->value() > ZoomField::kFit)
            QTest::keyClick(control<QSpinBox>(form, "SpinZoom"), Qt::Key_Down);
        // The loop above also ends at the box's lowest step, so a text the box never shows is
        // reported here instead of hanging the test.
        QCOMPARE(control<QSpinBox>(form, "SpinZoom")->text(), value);
    } else if (option == "Sample") {
        QTest::keyClick(control<QLineEdit>(form, "EditSample"), Qt::Key_A, Qt::ControlModifier);
        // With an empty value nothing more is typed, so this key alone has to clear the field of
        // the default sample.
        QTest::keyClick(control<QLineEdit>(form, "EditSample"), Qt::Key_Backspace);
        // Characters outside ASCII come as a keyboard layout gives them: a key event's text.
        for (const QChar c : value)
            QTest::sendKeyEvent(QTest::Click, control<QLineEdit>(form, "EditSample"),
                                Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(control<QLineEdit>(form, "EditSample")->text(), value);
    } else {
        // A misspelt option in a data row fails here; without this branch the row would compare
        // defaults with defaults.
        QFAIL(qPrintable("no control for " + option));
    }
}

// Returns the sections of a settings file's text, in order, each with its keys in order.
QList<QPair<QString, QStringList>> keysBySection(const QByteArray &text) {
    // "[Font]", "Name=x", "Size=12" gives one pair, Font with Name and Size. Keys that come before
    // any section heading are dropped, and repeated sections or keys are kept as often as they
    // occur, so a file that holds a key twice does not compare equal to the expected list.
    QList<QPair<QString, QStringList>> sections;
    for (const QByteArray &line : text.split('\n')) {
        // The heading test comes first, so a line that begins and ends with brackets counts as a
        // section even if it has an equals sign in it. A key ends at the first equals sign:
        // "Sample=a=b" gives the key Sample.
        if (line.startsWith('[') && line.endsWith(']'))
            sections.append({QString::fromUtf8(line.mid(1, line.size() - 2)), {}});
        else if (line.contains('=') && !sections.isEmpty())
            sections.last().second << QString::fromUtf8(line.left(line.indexOf('=')));
    }
    return sections;
}

// Returns the paths of every file and link under folder, relative to it, sorted.
QStringList filesUnder(const QString &folder) {
    QStringList files;
    // Hidden is needed for files below ".config", and System for entries such as pipes and links
    // that lead nowhere. Folders themselves are not listed, so a test that must rule out a newly
    // made empty folder has to check for it separately.
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator gives no fixed order; callers compare whole lists and sort their expected one
    // as well.
    files.sort();
    return files;
}

} // namespace

// Runs the real window against a temporary folder that usually stands for the program's folder.
// The usual course is to plant a settings file, start a window, act on it, quit an event loop and
// destroy the window, and then read the file or start a second window on the same folder. A window
// whose save is not under test gets SetSaveOnExit(false), so that it does not overwrite what the
// test still looks at. Qt Test runs a function once for each row its _data partner adds.
class FormSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The name is part of what the tests expect: it is the folder below the user's
        // configuration folder that holds settings.ini, and the title of the error box.
        QApplication::setApplicationName(QStringLiteral("Glyphorn"));
        QVERIFY(LoadFixtureFont());
        // The user's configuration folder, should a test's program folder not hold the file.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath("config")));
        // This window is built on an empty folder and never shown, so its font is the one it was
        // designed with. Saving is switched off first, or its end could leave a settings.ini for
        // the first test to load.
        TForm1 design(dir_.path());
        design.SetSaveOnExit(false);
        design_ = design.Font();
        QCOMPARE(design_.Name(), std::string("MS Sans Serif"));
        // Several rows rely on the design being bold: "Bold=0" has to change something, and a
        // style value that is left alone shows as bit 0.
        QVERIFY(design_.Style == TFontStyles{fsBold});
    }

    void init() { QVERIFY(dir_.isValid()); }

    // Qt Test calls this after each row, also after a failed one, so no row sees another's
    // settings file. The folder is made again under the same path because dir_ lives as long as
    // the test object and keeps naming it.
    void cleanup() {
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void firstActivationLoadsTheFont_data() {
        // A null array means that no file is written, which is different from an empty one; the
        // test tells them apart with isNull.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("styleBits"); // bit 0 bold, 1 italic, 2 underline, 3 strikeout
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("charset");
        const QString design = QStringLiteral("MS Sans Serif");
        QTest::newRow("no file: the design font") << QByteArray() << design << kDesignSize << 1
                                                  << int(clWindowText) << int(DEFAULT_CHARSET);
        QTest::newRow("a regular face although the design is bold")
            << QByteArray("[Font]\nName=DejaVu Serif\nBold=0\n") << "DejaVu Serif" << kDesignSize
            << 0 << int(clWindowText) << int(DEFAULT_CHARSET);
        QTest::newRow("size in hex") << QByteArray("[Font]\nSize=0x0C\n") << design << 12 << 1
                                     << int(clWindowText) << int(DEFAULT_CHARSET);
        // 0 and 3751 lie one step outside the range, whose two ends the next loop takes. The
        // largest int is there for arithmetic on the size that might overflow before the range is
        // checked. A refused size leaves the rest of the font as designed.
        for (const char *outOfRange : {"0", "3751", "-12", "2147483647"})
            QTest::addRow("size %s is out of range", outOfRange)
                << QByteArray("[Font]\nSize=") + outOfRange + "\n"
                << design << kDesignSize << 1 << int(clWindowText) << int(DEFAULT_CHARSET);
        for (int inRange : {1, 3750})
            QTest::addRow("size %d is in range", inRange)
                << QByteArray("[Font]\nSize=") + QByteArray::number(inRange) + "\n"
                << design << inRange << 1 << int(clWindowText) << int(DEFAULT_CHARSET);
        QTest::newRow("size in words leaves the size")
            << QByteArray("[Font]\nSize=twelve\n") << design << kDesignSize << 1
            << int(clWindowText) << int(DEFAULT_CHARSET);
        // "yes" is no number, so bold stays as designed (1); -1, 2 and the hexadecimal $1 are not
        // zero and set italic (2), underline (4) and strikeout (8), together 15.
        QTest::newRow("any non-zero flag sets, text leaves the style")
            << QByteArray("[Font]\nBold=yes\nItalic=-1\nUnderline=2\nStrikeout=$1\n") << design
            << kDesignSize << 15 << int(clWindowText) << int(DEFAULT_CHARSET);
        QTest::newRow("an empty name leaves the face")
            << QByteArray("[Font]\nName=\nBold=0\n") << design << kDesignSize << 0
            << int(clWindowText) << int(DEFAULT_CHARSET);
        // A colour is stored as one decimal number with red in its lowest byte, so 255 is pure
        // red.
        QTest::newRow("colour and script")
            << QByteArray("[Font]\nColor=255\nCharset=204\n") << design << kDesignSize << 1
            << int(clRed) << int(RUSSIAN_CHARSET);
        // The two keys are judged one by one: the negative colour is taken as it stands, while 300
        // does not fit a byte and is dropped. A reader that cut it to a byte would give 44 instead
        // of the default script.
        QTest::newRow("system colour; a charset above 255 leaves the script")
            << QByteArray("[Font]\nColor=-16777201\nCharset=300\n") << design << kDesignSize << 1
            << -16777201 << int(DEFAULT_CHARSET);
        // A charset is a byte: both ends are taken, one step beyond either is not.
        for (int inRange : {0, 255})
            QTest::addRow("charset %d is in range", inRange)
                << QByteArray("[Font]\nCharset=") + QByteArray::number(inRange) + "\n"
                << design << kDesignSize << 1 << int(clWindowText) << inRange;
        for (int outOfRange : {-1, 256})
            QTest::addRow("charset %d is out of range", outOfRange)
                << QByteArray("[Font]\nCharset=") + QByteArray::number(outOfRange) + "\n"
                << design << kDesignSize << 1 << int(clWindowText) << int(DEFAULT_CHARSET);
    }

    void firstActivationLoadsTheFont() {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, styleBits);
        QFETCH(int, color);
        QFETCH(int, charset);
        if (!file.isNull())
            QVERIFY(writeFile(dir_.filePath("settings.ini"), file));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        // Set right after the start, so that a later check that fails and returns does not let the
        // window save on its way out.
        form->SetSaveOnExit(false);
        const TFont &font = form->Font();
        QCOMPARE(QString::fromStdString(font.Name()), name);
        QCOMPARE(font.Size(), size == kDesignSize ? design_.Size() : size);
        QCOMPARE(int(font.Style.Bits()), int(fontStyles(styleBits).Bits()));
        QCOMPARE(font.Color, color);
        // Widened to int so that a failure prints a number; a byte-sized type might be printed as
        // a character.
        QCOMPARE(int(font.Charset), charset);
        // The preview is drawn after loading.
        QVERIFY(!control<TImage>(*form, "Image1")->Picture().isNull());
    }

    // Stored bounds are kept on the screen's free area (here the offscreen screen, 800 x 800),
    // whatever numbers the file holds; an empty size in "opened" stands for the minimum.
    void storedBoundsAreKeptOnTheScreen_data() {
        // Left, top, width and height as the file holds them: QRect cannot carry the largest
        // numbers, whose right and bottom edges overflow.
        QTest::addColumn<QList<int>>("stored");
        // Outer bounds, frame included. An empty size cannot be given as numbers because the
        // minimum depends on the window, so the test fills it in.
        QTest::addColumn<QRect>("opened");
        // The smallest int is written as a difference because 2147483648, without its sign, does
        // not fit an int.
        const int max = 2147483647, min = -2147483647 - 1;
        QTest::newRow("on the screen") << QList<int>{30, 40, 600, 400} << QRect(30, 40, 600, 400);
        // The size is kept and the position gives way: 700 wide fits an 800 wide screen only from
        // 100 leftward, and 450 high only from 350 upward.
        QTest::newRow("partly off right and bottom")
            << QList<int>{700, 650, 700, 450} << QRect(100, 350, 700, 450);
        QTest::newRow("far off up and left")
            << QList<int>{-100000, -100000, 600, 400} << QRect(0, 0, 600, 400);
        // Adding the width to this left edge would overflow an int. The window has to end up at
        // 800 - 600 = 200, as any position too far to the right does, and not at the left edge,
        // where a wrapped sum would put it.
        QTest::newRow("left at the top of the integer range")
            << QList<int>{max, 10, 600, 400} << QRect(200, 10, 600, 400);
        QTest::newRow("position at the bottom of the integer range")
            << QList<int>{min, min, 600, 400} << QRect(0, 0, 600, 400);
        // A size beyond the screen is cut to it, and the window can then only start at the corner.
        QTest::newRow("larger than the screen")
            << QList<int>{0, 0, 99999, 99999} << QRect(0, 0, 800, 800);
        QTest::newRow("the largest integers as size")
            << QList<int>{5, 5, max, max} << QRect(0, 0, 800, 800);
        // Neither -5 nor 0 can be a window's size; the position is still taken as stored.
        QTest::newRow("a negative size gives the minimum")
            << QList<int>{10, 10, -5, 0} << QRect(10, 10, 0, 0);
    }

    void storedBoundsAreKeptOnTheScreen() {
        QFETCH(QList<int>, stored);
        QFETCH(QRect, opened);
        // The expected rectangles are worked out for exactly this free area. On another screen the
        // rows would fail with puzzling numbers, so this is checked first.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
        QVERIFY(writeFile(dir_.filePath("settings.ini"),
                          QStringLiteral("[Window]\nLeft=%1\nTop=%2\nWidth=%3\nHeight=%4\n")
                              .arg(stored[0])
                              .arg(stored[1])
                              .arg(stored[2])
                              .arg(stored[3])
                              .toLatin1()));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        // minimumSize is that of the client area while the rows and frameGeometry speak of outer
        // bounds, so the frame is added.
        if (opened.isEmpty())
            opened.setSize(form->minimumSize() + frameSize(*form));
        QCOMPARE(form->frameGeometry(), opened);
        QVERIFY(!form->isMaximized() && !form->isMinimized());
    }

    void aMinimumLargerThanTheScreenStartsAtItsCorner() {
        // The size is first limited to the 400 x 200 of free area and then raised to the minimum
        // of 471 x 229, which wins. As that no longer fits, the window starts at the area's top
        // left corner, (10, 20), and sticks out to the right and below, so its title bar stays
        // within reach.
        QCOMPARE(FitOnScreen(300, 300, 600, 400, QRect(10, 20, 400, 200), QSize(471, 229)),
                 QRect(10, 20, 471, 229));
    }

    // The screen a stored window comes back on: the one holding most of it, else the nearest.
    void theScreenHoldingMostOfTheBoundsIsChosen_data() {
        // Plain numbers again, because the rows reach the ends of the integer range, which a QRect
        // cannot hold.
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<int>("chosen");
        const int max = 2147483647, min = -2147483647 - 1;
        // Both layouts are made up and handed to ScreenHolding as a list, so the choice is tested
        // without several real screens. The second layout has a screen that starts at a negative
        // x, as one placed to the left of the primary screen does.
        const QList<QRect> sideBySide{QRect(0, 0, 1024, 768), QRect(1024, 0, 1024, 768)};
        const QList<QRect> stacked{QRect(0, 0, 1024, 768), QRect(-200, 768, 1280, 1024)};
        QTest::newRow("on the second") << QList<int>{1500, 80, 600, 400} << sideBySide << 1;
        // The window covers x from 700 to 1300 and the border is at 1024: 324 columns lie on the
        // first screen and 276 on the second.
        QTest::newRow("across both, more on the first")
            << QList<int>{700, 80, 600, 400} << sideBySide << 0;
        // Now 124 columns lie on the first screen and 476 on the second, although the window's
        // left edge is still on the first. The area decides, not the corner.
        QTest::newRow("across both, more on the second")
            << QList<int>{900, 80, 600, 400} << sideBySide << 1;
        QTest::newRow("off to the right: the nearest")
            << QList<int>{5000, 80, 600, 400} << sideBySide << 1;
        QTest::newRow("off above the first: the nearest")
            << QList<int>{100, -5000, 600, 400} << sideBySide << 0;
        // Both screens end at the same height, so the vertical distance is equal and the
        // horizontal one decides: x = 1900 lies within the second screen's columns.
        QTest::newRow("below the second: the nearest")
            << QList<int>{1900, 2000, 600, 400} << sideBySide << 1;
        // Left plus width is beyond an int here; a sum that wraps would put the window far to the
        // left and choose the first screen.
        QTest::newRow("the top of the integer range")
            << QList<int>{max, max, max, max} << sideBySide << 1;
        QTest::newRow("the bottom of the integer range")
            << QList<int>{min, min, min, min} << sideBySide << 0;
        // Without an area the window overlaps no screen, but its corner (1500, 100) lies on the
        // second one. Taken literally, a width of -600 would reach back to 900 and across the
        // border.
        QTest::newRow("a negative size is a point")
            << QList<int>{1500, 100, -600, -400} << sideBySide << 1;
        QTest::newRow("stacked, on the lower one")
            << QList<int>{-100, 900, 600, 400} << stacked << 1;
        // The caller has to expect -1 and must not use the result as an index unchecked.
        QTest::newRow("no screen") << QList<int>{0, 0, 600, 400} << QList<QRect>{} << -1;
    }

    void theScreenHoldingMostOfTheBoundsIsChosen() {
        QFETCH(QList<int>, stored);
        QFETCH(QList<QRect>, screens);
        QFETCH(int, chosen);
        QCOMPARE(ScreenHolding(stored[0], stored[1], stored[2], stored[3], screens), chosen);
    }

    void aStoredSizeBelowTheMinimumIsClamped() {
        // No position is given, so this also covers a section in which some of the keys are
        // missing.
        QVERIFY(writeFile(dir_.filePath("settings.ini"), "[Window]\nWidth=100\nHeight=50\n"));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        QCOMPARE(form->size(), form->minimumSize());
        QVERIFY(form->minimumWidth() >= 471 && form->minimumHeight() >= 229);
    }

    void firstActivationSetsTheStoredState_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("state");
        QTest::newRow("Maximized") << QByteArray("Maximized") << int(Qt::WindowMaximized);
        // A window that started minimized might look as if the program had not started.
        QTest::newRow("Minimized opens normal, to be seen")
            << QByteArray("Minimized") << int(Qt::WindowNoState);
        QTest::newRow("Normal") << QByteArray("Normal") << int(Qt::WindowNoState);
        QTest::newRow("names are case-sensitive")
            << QByteArray("maximized") << int(Qt::WindowNoState);
    }

    void firstActivationSetsTheStoredState() {
        QFETCH(QByteArray, stored);
        QFETCH(int, state);
        QVERIFY(writeFile(dir_.filePath("settings.ini"), "[Window]\nWindowState=" + stored + "\n"));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        // The whole state is compared, not single bits, so an unexpected minimized or full-screen
        // flag fails too.
        QCOMPARE(int(form->windowState()), state);
    }

    void laterActivationsDoNotReload() {
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        // Written after the start, so that only a second load could bring these values in. All of
        // them differ from what the window shows.
        QVERIFY(writeFile(dir_.filePath("settings.ini"),
                          "[Font]\nSize=30\nBold=0\n[Window]\nWidth=900\n"));
        const QSize size = form->size();
        // Activation is tried in two ways: through the window system, which may send no event when
        // the window is active already, and then by calling the handler directly, which does not
        // depend on the platform.
        form->activateWindow();
        QCoreApplication::processEvents();
        form->FormActivate();
        QVERIFY(form->Font() == design_);
        QCOMPARE(form->size(), size);
    }

    void theEndOfTheWindowSavesFontAndBounds_data() {
        // An int and not a single enum value, since one row combines the maximized and the
        // minimized flag.
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("stateText");
        QTest::addColumn<int>("stateAfterRestart");
        const int maximized = Qt::WindowMaximized, minimized = Qt::WindowMinimized;
        QTest::newRow("normal") << int(Qt::WindowNoState) << QByteArray("Normal")
                                << int(Qt::WindowNoState);
        QTest::newRow("maximized: the maximized bounds")
            << maximized << QByteArray("Maximized") << maximized;
        // The program never minimizes itself: a minimized window was minimized by the user,
        // which leaves its own state as it was.
        QTest::newRow("minimized: normal, the restored bounds")
            << minimized << QByteArray("Normal") << int(Qt::WindowNoState);
        QTest::newRow("minimized after maximizing: maximized, the restored bounds")
            << (maximized | minimized) << QByteArray("Maximized") << maximized;
    }

    void theEndOfTheWindowSavesFontAndBounds() {
        QFETCH(int, state);
        QFETCH(QByteArray, stateText);
        QFETCH(int, stateAfterRestart);
        const QRect normal(30, 40, 600, 400);
        TFont chosen = design_;
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            // Starts from the window's own font, so that the settings this test does not change,
            // such as hinting and cell options, keep their defaults and match the expected file.
            TFont font = form->Font();
            font.SetName("DejaVu Serif");
            font.SetSize(14);
            font.Style = {fsItalic, fsStrikeOut};
            font.Color = clRed;
            font.Charset = GREEK_CHARSET;
            form->SetFont(font);
            chosen = font;
            setOuterBounds(*form, normal);
            QCOMPARE(form->frameGeometry(), normal);
            // Maximizing comes alone and first, also for the row that minimizes afterwards,
            // because the restored bounds and the maximized state have to be there before the
            // window is minimized. The changed geometry is the sign that the platform has really
            // done it.
            if (state & Qt::WindowMaximized) {
                form->setWindowState(Qt::WindowMaximized);
                if (!QTest::qWaitFor([&] { return form->frameGeometry() != normal; }, 2000))
                    QSKIP("this platform does not maximize windows without a window manager");
            }
            // For the combined row this adds the minimized flag to the maximized one. For the
            // plain rows it sets the state the window already has, or minimizes a window of normal
            // size.
            form->setWindowState(Qt::WindowStates(state));
            QCOMPARE(int(form->windowState()), state);
            runAndQuitEventLoop();
        }
        // The comparison is with the whole state, not a bit test: a window both maximized and
        // minimized stores its restored bounds in Left to Height, and only one that is visibly
        // maximized stores the screen's free area there.
        const QRect bounds = state == Qt::WindowMaximized
                                 ? QGuiApplication::primaryScreen()->availableGeometry()
                                 : normal;
        // The bounds the window had before it was maximized or minimized, kept beside.
        const QByteArray normalKeys = QStringLiteral("NormalLeft=%1\nNormalTop=%2\nNormalWidth=%3\n"
                                                     "NormalHeight=%4\n")
                                          .arg(normal.x())
                                          .arg(normal.y())
                                          .arg(normal.width())
                                          .arg(normal.height())
                                          .toLatin1();
        // The file is compared byte for byte, so the order of sections and keys, the defaults of
        // options nobody touched and the line ends are all fixed here. A new key has to be added
        // to this text. The font's keys follow from the choices above: 255 is clRed and 161
        // GREEK_CHARSET. There is no FaceIndex line, as that key goes with a font file.
        const QByteArray expected =
            QStringLiteral("[Font]\n"
                           "Name=DejaVu Serif\n"
                           "Size=14\n"
                           "Bold=0\n"
                           "Italic=1\n"
                           "Underline=0\n"
                           "Strikeout=1\n"
                           "Color=255\n"
                           "Charset=161\n"
                           "File=\n"
                           "Encoding=\n"
                           "Smooth=0\n"
                           "Cell=even\n"
                           "CellWidth=0\n"
                           "Codes=32-255\n"
                           "Style=\n"
                           "Hinting=best\n"
                           "Threshold=0\n"
                           "[Window]\n"
                           "Left=%1\n"
                           "Top=%2\n"
                           "Width=%3\n"
                           "Height=%4\n"
                           "WindowState=")
                .arg(bounds.x())
                .arg(bounds.y())
                .arg(bounds.width())
                .arg(bounds.height())
                .toLatin1() +
            stateText + "\n" + normalKeys +
            "[Preview]\nZoom=1\nGrid=1\nSample=" + PreviewPane::DefaultSample().toUtf8() +
            "\nZoomOut=\n";
        QCOMPARE(readAll(dir_.filePath("settings.ini")), expected);

        // The next start comes back with the same font and state.
        auto again = startWindow(dir_.path());
        // A full round trip: what the first window wrote has to give an equal font, compared with
        // the object's own operator and not key by key.
        QVERIFY(again);
        again->SetSaveOnExit(false);
        QVERIFY(again->Font() == chosen);
        QCOMPARE(int(again->windowState()), stateAfterRestart);
        // Only a window that was normal comes back at bounds known beforehand for certain; the
        // other rows are held to their state alone.
        if (state == Qt::WindowNoState)
            QCOMPARE(again->frameGeometry(), normal);
    }

    // Each option set in the window as a user sets it is written at its end and shown again by
    // the next window; "line" is the line the file must hold (empty: not looked at).
    void eachOptionIsWrittenAtTheEndAndReadBack_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("File: a font file opened")
            << "File" << kFixtureFile << QByteArray("File=") + kFixtureFile.toUtf8();
        // The names are spelled as the list shows them, since the option is set by looking the
        // text up there.
        for (const char *page : {"ISO-8859-2", "KOI8-R", "IBM866", "windows-1251"})
            QTest::addRow("Encoding: %s", page)
                << "Encoding" << page << QByteArray("Encoding=") + page;
        QTest::newRow("Encoding: typed in lower case") << "Encoding typed"
                                                       << "KOI8-U" << QByteArray("Encoding=KOI8-U");
        QTest::newRow("Smooth: on") << "Smooth"
                                    << "1" << QByteArray("Smooth=1");
        for (const char *hinting : {"native", "auto", "light", "none"})
            QTest::addRow("Hinting: %s", hinting)
                << "Hinting" << hinting << QByteArray("Hinting=") + hinting;
        QTest::newRow("Threshold: 128, smooth") << "Threshold"
                                                << "128" << QByteArray("Threshold=128");
        // The number has to survive while its box is disabled: it is typed with smoothing on, and
        // smoothing is then switched off again before the window ends.
        QTest::newRow("Threshold: 64, kept with smoothing off")
            << "Threshold kept"
            << "64" << QByteArray("Threshold=64");
        for (const char *cell : {"whole", "tight", "metrics"})
            QTest::addRow("Cell: %s", cell) << "Cell" << cell << QByteArray("Cell=") + cell;
        QTest::newRow("CellWidth: even, 7 px") << "CellWidth"
                                               << "7" << QByteArray("CellWidth=7");
        for (const char *codes : {"0-255", "32-126"})
            QTest::addRow("Codes: %s", codes) << "Codes" << codes << QByteArray("Codes=") + codes;
        for (const char *zoom : {"2", "5", "8"})
            QTest::addRow("Zoom: %s", zoom) << "Zoom" << zoom << QByteArray("Zoom=") + zoom;
        // Steps below 1x have a key of their own that holds the text the box shows, beside Zoom,
        // which holds whole factors.
        for (const char *zoomOut : {"1/2x", "1/4x", "Fit"})
            QTest::addRow("ZoomOut: %s", zoomOut)
                << "ZoomOut" << zoomOut << QByteArray("ZoomOut=") + zoomOut;
        QTest::newRow("Grid: off at 4x") << "Grid"
                                         << "0" << QByteArray("Grid=0");
        QTest::newRow("Sample: letters outside ASCII")
            << "Sample" << QStringLiteral("Größe Ærø жук") << QByteArray("Sample=Größe Ærø жук");
        // The first equals sign ends the key and all that follows is the value; the semicolon, the
        // number sign and the brackets must not start a comment or a section in the middle of a
        // line.
        QTest::newRow("Sample: profile characters inside")
            << "Sample"
            << "a=b; #c [d]" << QByteArray("Sample=a=b; #c [d]");
        QTest::newRow("Sample: empty") << "Sample"
                                       << "" << QByteArray("Sample=");
        // Reading a value takes off blanks at its ends and a pair of quotes around it.
        for (const char *sample : {"\"quoted\"", "  two  ", "say \"hi\"", "'tis"})
            QTest::addRow("Sample: %s", sample) << "Sample" << sample << QByteArray();
        // So a text with a blank at one end only is written in quotes, or it would lose it.
        QTest::newRow("Sample: one blank at its end") << "Sample"
                                                      << "end " << QByteArray("Sample=\"end \"");
        QTest::newRow("Sample: one blank at its start")
            << "Sample"
            << " start" << QByteArray("Sample=\" start\"");
    }

    void eachOptionIsWrittenAtTheEndAndReadBack() {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            // Exactly one option is changed in each row. The checks on the second window then
            // expect every other option at its default, so an option that disturbs another one
            // fails as well.
            setOption(*form, option, value);
            runAndQuitEventLoop();
        }
        const QByteArray saved = readAll(dir_.filePath("settings.ini"));
        // Compared with whole lines: searched for as a piece of the text, "Zoom=2" would also be
        // found in "Zoom=25".
        if (!line.isEmpty())
            QVERIFY2(saved.split('\n').contains(line), saved.constData());

        auto again = startWindow(dir_.path());
        QVERIFY(again);
        again->SetSaveOnExit(false);
        const TFont &font = again->Font();
        // These flags say which of the values below the row has changed. "Encoding typed" starts
        // with "Encoding" and counts as one, as both ways of entering it must give the same
        // result.
        const bool isFile = option == "File", isEncoding = option.startsWith("Encoding");
        QCOMPARE(QString::fromStdString(font.FontFile), isFile ? value : QString());
        QCOMPARE(font.FaceIndex, 0);
        if (isFile) {
            QCOMPARE(font.Name(), std::string("Glyphorn Fixture"));
            QVERIFY2(control<QLabel>(*again, "Label2")->text().contains("from GlyphornFixture.ttf"),
                     qPrintable(control<QLabel>(*again, "Label2")->text()));
        }
        QCOMPARE(QString::fromStdString(font.CodePage), isEncoding ? value : QString());
        QCOMPARE(control<QComboBox>(*again, "ComboEncoding")->currentText(),
                 isEncoding ? value : QStringLiteral("From script"));
        // "Threshold" leaves smoothing on, since the number is typed while it is on; "Threshold
        // kept" has switched it off again and is left out here.
        const bool smooth = option == "Smooth" || option == "Threshold";
        QCOMPARE(font.Smooth, smooth);
        QCOMPARE(control<QCheckBox>(*again, "CheckSmooth")->isChecked(), smooth);
        const QString hinting = option == "Hinting" ? value : QStringLiteral("best");
        QCOMPARE(QString::fromLatin1(HintingName(font.Hinting)), hinting);
        QCOMPARE(control<QComboBox>(*again, "ComboHinting")->currentData().toString(), hinting);
        // Both threshold rows expect their number back, whether or not smoothing is on; whether
        // the box can be used is checked two lines further down.
        const int threshold = option.startsWith("Threshold") ? value.toInt() : 0;
        QCOMPARE(font.Threshold, threshold);
        QCOMPARE(control<QSpinBox>(*again, "SpinThreshold")->value(), threshold);
        // With "Threshold kept" the box shows 64 and is disabled: the value is kept for the time
        // smoothing is switched on again.
        QCOMPARE(control<QSpinBox>(*again, "SpinThreshold")->isEnabled(), smooth);
        const QString cell = option == "Cell" ? value : QStringLiteral("even");
        QCOMPARE(QString::fromLatin1(CellModeName(again->Cell())), cell);
        QCOMPARE(control<QSpinBox>(*again, "SpinCellWidth")->value(),
                 option == "CellWidth" ? value.toInt() : 0);
        QCOMPARE(control<QComboBox>(*again, "ComboCodes")->currentText(),
                 option == "Codes" ? value : QStringLiteral("32-255"));
        // "32-255" is split into 32 and 255, and the characters the window offers must be those of
        // that range, so the list's text and the range in use cannot drift apart.
        const QStringList ends = control<QComboBox>(*again, "ComboCodes")->currentText().split('-');
        QCOMPARE(again->Characters(), GdCharacterSet({ends[0].toInt(), ends[1].toInt()}));
        // The grid row had to go up to kGridZoom to reach its check box, so that zoom was saved
        // along with it.
        const int zoom = option == "Zoom"   ? value.toInt()
                         : option == "Grid" ? TImage::kGridZoom
                                            : 1;
        // The steps below 1x are numbers under 1 in the box, so this tells the two kinds apart in
        // either direction.
        QCOMPARE(control<QSpinBox>(*again, "SpinZoom")->value() < 1, option == "ZoomOut");
        if (option == "ZoomOut")
            QCOMPARE(control<QSpinBox>(*again, "SpinZoom")->text(), value);
        else
            QCOMPARE(control<QSpinBox>(*again, "SpinZoom")->value(), zoom);
        // For a step below 1x the image's own factor stays at 1, which is what zoom holds in those
        // rows.
        QCOMPARE(control<TImage>(*again, "Image1")->Zoom(), zoom);
        QCOMPARE(control<QCheckBox>(*again, "CheckGrid")->isChecked(), option != "Grid");
        // The box is disabled below kGridZoom but stays checked, so a small zoom does not change
        // the stored choice.
        QCOMPARE(control<QCheckBox>(*again, "CheckGrid")->isEnabled(), zoom >= TImage::kGridZoom);
        QCOMPARE(control<QLineEdit>(*again, "EditSample")->text(),
                 option == "Sample" ? value : PreviewPane::DefaultSample());
    }

    // A stored option the window cannot take leaves its default; the numbers and flags read as
    // profile numbers, hex included.
    void storedOptionsOutOfRangeGiveTheDefaults_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("encoding"); // shown in the list
        QTest::addColumn<bool>("smooth");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("grid");
        const QString script = QStringLiteral("From script");
        QTest::newRow("no file") << QByteArray() << script << false << "even" << 1 << true;
        // The range is 1 to 8: 0 and 9 are one step outside it, and text, a negative number and an
        // empty value each have to give 1x, not the nearest allowed zoom.
        for (const char *zoom : {"0", "9", "abc", "-1", ""})
            QTest::addRow("Zoom=%s", zoom) << QByteArray("[Preview]\nZoom=") + zoom + "\n"
                                           << script << false << "even" << 1 << true;
        QTest::newRow("Zoom=0x3") << QByteArray("[Preview]\nZoom=0x3\n") << script << false
                                  << "even" << 3 << true;
        QTest::newRow("Zoom=8, the largest")
            << QByteArray("[Preview]\nZoom=8\n") << script << false << "even" << 8 << true;
        QTest::newRow("Cell=round")
            << QByteArray("[Font]\nCell=round\n") << script << false << "even" << 1 << true;
        // UTF-8 and Shift_JIS are real encodings, but they use several bytes for some characters;
        // they are refused just as a made-up name is.
        for (const char *page : {"UTF-8", "nonsense", "Shift_JIS"})
            QTest::addRow("Encoding=%s", page) << QByteArray("[Font]\nEncoding=") + page + "\n"
                                               << script << false << "even" << 1 << true;
        // Letter case does not matter for an encoding, and the list's spelling replaces the stored
        // one. This differs from the names of window states and hintings, where case counts.
        QTest::newRow("Encoding in other letter case")
            << QByteArray("[Font]\nEncoding=koi8-r\n") << "KOI8-R" << false << "even" << 1 << true;
        QTest::newRow("Smooth=maybe")
            << QByteArray("[Font]\nSmooth=maybe\n") << script << false << "even" << 1 << true;
        // Hexadecimal is read as a number, so this switches smoothing on, while "maybe" in the row
        // above is no number and leaves the default.
        QTest::newRow("Smooth=0x1")
            << QByteArray("[Font]\nSmooth=0x1\n") << script << true << "even" << 1 << true;
        QTest::newRow("Grid=abc") << QByteArray("[Preview]\nGrid=abc\n") << script << false
                                  << "even" << 1 << true;
    }

    void storedOptionsOutOfRangeGiveTheDefaults() {
        QFETCH(QByteArray, file);
        QFETCH(QString, encoding);
        QFETCH(bool, smooth);
        QFETCH(QString, cell);
        QFETCH(int, zoom);
        QFETCH(bool, grid);
        if (!file.isNull())
            QVERIFY(writeFile(dir_.filePath("settings.ini"), file));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        const TFont &font = form->Font();
        QCOMPARE(control<QComboBox>(*form, "ComboEncoding")->currentText(), encoding);
        // The list's first text stands for an empty code page in the font; any other text is the
        // code page's name itself.
        QCOMPARE(QString::fromStdString(font.CodePage),
                 encoding == "From script" ? QString() : encoding);
        QCOMPARE(control<QCheckBox>(*form, "CheckSmooth")->isChecked(), smooth);
        QCOMPARE(font.Smooth, smooth);
        QCOMPARE(QString::fromLatin1(CellModeName(form->Cell())), cell);
        QCOMPARE(control<QSpinBox>(*form, "SpinZoom")->value(), zoom);
        QCOMPARE(control<TImage>(*form, "Image1")->Zoom(), zoom);
        QCOMPARE(control<QCheckBox>(*form, "CheckGrid")->isChecked(), grid);
        QCOMPARE(control<QLineEdit>(*form, "EditSample")->text(), PreviewPane::DefaultSample());
        // None of the rows names a font file, so a refused value must not have left one behind.
        QVERIFY(font.FontFile.empty());
    }

    // Stored codes and even widths are taken where the window can write them; any other value
    // gives the default, and a range the list does not offer is offered too.
    void storedCodesAndCellWidths_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("width");
        QTest::newRow("0-255") << QByteArray("[Font]\nCodes=0-255\n") << "0-255"
                               << "even" << 0;
        QTest::newRow("whole, stored") << QByteArray("[Font]\nCell=whole\n") << "32-255"
                                       << "whole" << 0;
        // The list holds a few usual ranges. A valid range that is not among them has to be added,
        // or the box could not show what the window writes.
        QTest::newRow("48-57, not offered") << QByteArray("[Font]\nCodes=48-57\n") << "48-57"
                                            << "even" << 0;
        QTest::newRow("one code") << QByteArray("[Font]\nCodes=65-65\n") << "65-65"
                                  << "even" << 0;
        // Each is broken in its own way: ends in the wrong order, an end above 255, a start below
        // 0, no number, no dash, no end, and one part too many. The whole value is then dropped,
        // so "40-20" is not turned round and "0-256" is not cut to 255.
        for (const char *codes : {"40-20", "0-256", "-1-255", "abc", "32", "32-", "1-2-3"})
            QTest::addRow("Codes=%s", codes) << QByteArray("[Font]\nCodes=") + codes + "\n"
                                             << "32-255"
                                             << "even" << 0;
        QTest::newRow("even, 9 px") << QByteArray("[Font]\nCell=even\nCellWidth=9\n") << "32-255"
                                    << "even" << 9;
        QTest::newRow("even, width out of range")
            << QByteArray("[Font]\nCell=even\nCellWidth=5001\n") << "32-255"
            << "even" << 0;
        // The width belongs to the "even" cell. With another cell it is not shown, although 9
        // alone would be a valid width.
        QTest::newRow("a width without even counts for nothing")
            << QByteArray("[Font]\nCell=tight\nCellWidth=9\n") << "32-255"
            << "tight" << 0;
    }

    void storedCodesAndCellWidths() {
        QFETCH(QByteArray, file);
        QFETCH(QString, codes);
        QFETCH(QString, cell);
        QFETCH(int, width);
        QVERIFY(writeFile(dir_.filePath("settings.ini"), file));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        QCOMPARE(control<QComboBox>(*form, "ComboCodes")->currentText(), codes);
        // This splits the expected text and not the stored one, so both parts are numbers even in
        // the rows whose file holds nonsense.
        const QStringList ends = codes.split('-');
        const GdCodeRange range{ends[0].toInt(), ends[1].toInt()};
        QCOMPARE(form->Codes(), range);
        QCOMPARE(form->Characters(), GdCharacterSet(range));
        QCOMPARE(QString::fromLatin1(CellModeName(form->Cell())), cell);
        QCOMPARE(control<QSpinBox>(*form, "SpinCellWidth")->value(), width);
        // The width box can be used for the "even" cell alone, in step with the row in which a
        // stored width counts for nothing.
        QCOMPARE(control<QSpinBox>(*form, "SpinCellWidth")->isEnabled(), cell == "even");
        // The status line counts the bytes of the codes chosen.
        const QString status = control<QLabel>(*form, "Label2")->text();
        // The range is named in the status line only where it differs from the default. With
        // 32-255 the test looks merely for the " x " of the cell's size; with 48-57 it wants ",
        // codes 48-57".
        QVERIFY2(status.contains(codes == "32-255" ? QStringLiteral(" x ")
                                                   : QStringLiteral(", codes ") + codes),
                 qPrintable(status));
    }

    // A stored hinting is taken by the command line's name of it, a threshold from 0 (any
    // coverage) to 255; anything else gives the default, the best hinting and no threshold. The
    // status line names the hinting drawn.
    void storedHintingAndThreshold_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("hinting");
        QTest::addColumn<int>("threshold");
        QTest::newRow("neither key") << QByteArray("[Font]\nSmooth=1\n") << "best" << 0;
        for (const char *hinting : {"best", "native", "auto", "light", "none"})
            QTest::addRow("Hinting=%s", hinting) << QByteArray("[Font]\nHinting=") + hinting + "\n"
                                                 << hinting << 0;
        // "Auto" is refused although "auto" is known, so case counts here, and a number is not
        // taken as a position in the list.
        for (const char *unknown : {"fancy", "", "Auto", "1"})
            QTest::addRow("Hinting=%s is unknown", unknown)
                << QByteArray("[Font]\nHinting=") + unknown + "\n"
                << "best" << 0;
        // 255 is the last value taken and 256 the first refused; 0x80 is 128. A refused value
        // gives 0 and is not moved to the nearest end, so 256 does not become 255.
        for (const auto &[stored, taken] :
             {std::pair{"0", 0}, std::pair{"1", 1}, std::pair{"255", 255}, std::pair{"0x80", 128},
              std::pair{"256", 0}, std::pair{"-1", 0}, std::pair{"half", 0}})
            QTest::addRow("Threshold=%s", stored)
                << QByteArray("[Font]\nSmooth=1\nThreshold=") + stored + "\n"
                << "best" << taken;
    }

    void storedHintingAndThreshold() {
        QFETCH(QByteArray, file);
        QFETCH(QString, hinting);
        QFETCH(int, threshold);
        QVERIFY(writeFile(dir_.filePath("settings.ini"), file));
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        QCOMPARE(QString::fromLatin1(HintingName(form->Font().Hinting)), hinting);
        QCOMPARE(control<QComboBox>(*form, "ComboHinting")->currentData().toString(), hinting);
        QCOMPARE(form->Font().Threshold, threshold);
        QCOMPARE(control<QSpinBox>(*form, "SpinThreshold")->value(), threshold);
        const QString status = control<QLabel>(*form, "Label2")->text();
        QVERIFY2(status.contains(QStringLiteral("hinting: ")), qPrintable(status));
        // With "best" the line names the hinting that was picked for this size and adds the
        // remark; with a hinting the user chose, the remark must be missing. The comparison checks
        // both directions.
        QCOMPARE(status.endsWith(QStringLiteral(" (best for this size)")), hinting == "best");
    }

    void aStoredFontFileThatIsGoneGivesTheInstalledFaceAndANote_data() {
        QTest::addColumn<QString>("now"); // what is at the file's place
        QTest::addColumn<QString>("note");
        QTest::newRow("removed") << "nothing" << "does not exist";
        QTest::newRow("no longer a font") << "no font" << "holds no font this program can read";
        // Opening a pipe for reading waits until someone writes to it. A start that opened this
        // one would hang, so the kind of file has to be found out in another way first.
        QTest::newRow("a pipe, never opened")
            << "pipe" << "it is a named pipe (FIFO), not a regular file";
    }

    // A font file removed or damaged since the last run leaves the installed face of its
    // family, and the status line says why.
    void aStoredFontFileThatIsGoneGivesTheInstalledFaceAndANote() {
        QFETCH(QString, now);
        QFETCH(QString, note);
        const QString copy = dir_.filePath("gone.ttf");
        QFile::remove(copy); // a pipe an earlier row left
        // A copy is used because the test removes and damages the file, which it must not do to
        // the installed font. The copy keeps the family name, and that name is what the window
        // falls back on.
        QVERIFY(QFile::copy(kDejaVuFile, copy));
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            ModalScript script({chooseFileIn(QStringLiteral("OpenFontFileDialog"), copy)});
            QTest::mouseClick(control<QPushButton>(*form, "ButtonOpenFontFile"), Qt::LeftButton);
            QCOMPARE(script.answered(), 1);
            // Makes sure the first run really used the file; otherwise the second would show the
            // installed face without having lost anything.
            QCOMPARE(QString::fromStdString(form->Font().FontFile), copy);
            runAndQuitEventLoop();
        }
        // Done between the two runs, after the first window has saved the path and is gone.
        QVERIFY(QFile::remove(copy));
        if (now == "no font")
            QVERIFY(writeFile(copy, "no font here"));
        else if (now == "pipe")
            QVERIFY(::mkfifo(QFile::encodeName(copy).constData(), 0644) == 0);

        auto again = startWindow(dir_.path());
        QVERIFY(again);
        again->SetSaveOnExit(false);
        const TFont &font = again->Font();
        QVERIFY(font.FontFile.empty());
        // The name was saved beside the path and belongs to an installed family, so the face shown
        // is that family's own. The status line therefore must not speak of a substitute, as the
        // check below makes sure.
        QCOMPARE(font.Name(), std::string("DejaVu Sans"));
        const QString status = control<QLabel>(*again, "Label2")->text();
        QVERIFY2(status.contains(note) && status.contains(copy), qPrintable(status));
        QVERIFY2(status.contains("DejaVu Sans") && !status.contains("Substitute"),
                 qPrintable(status));
    }

    // A file in the settings file's place that holds no settings (here reached through a link,
    // as a link made by mistake leaves it) is left as it is: nothing is read from it, closing
    // writes nothing over it, the reset does not delete it, and the status line names it.
    void aFileThatHoldsNoSettingsIsNeverReplaced_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("link");
        QTest::addColumn<QString>("reason");
        const QByteArray font = readAll(kFixtureFile);
        QTest::newRow("a link to a font") << font << true << "it starts as a font file does";
        QTest::newRow("a font in its place") << font << false << "it starts as a font file does";
        // The length is given because the bytes hold NULs: without it the array would end at the
        // first one. These NULs are what the window recognizes the file by.
        QTest::newRow("a link to a GD font")
            << QByteArray("\xE0\0\0\0 \0\0\0\x01\0\0\0\x01\0\0\0", 16) + QByteArray(224, 1) << true
            << "it holds NUL bytes";
    }

    void aFileThatHoldsNoSettingsIsNeverReplaced() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, link);
        QFETCH(QString, reason);
        const QString settingsPath = dir_.filePath("settings.ini");
        // Either the bytes lie in settings.ini itself, or in a file of another name that
        // settings.ini links to. Reading target at the end gives the user's bytes in both cases.
        const QString target = link ? dir_.filePath("mine") : settingsPath;
        QVERIFY(writeFile(target, bytes));
        if (link)
            QVERIFY(QFile::link(target, settingsPath));
        const QString note = QStringLiteral("No settings are kept in \"") + settingsPath + "\": ";
        // The second round shows that the first left nothing behind that would make the file pass
        // for settings at the next start.
        for (int start = 0; start < 2; ++start) {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            QVERIFY(form->Font() == design_);
            // An empty path is how the window says that it keeps no settings file at all.
            QCOMPARE(form->SettingsPath(), QString());
            const QString status = control<QLabel>(*form, "Label2")->text();
            QVERIFY2(status.startsWith(note + reason), qPrintable(status));
            // A changed choice has nowhere to go, and no box says so at the close.
            changeFont(*form, [](TFont &f) { f.SetName("DejaVu Serif"); });
            runAndQuitEventLoop();
            SeenMessage seen;
            // This script would accept a box if one came up. A box that should not be there then
            // fails the count below and does not leave the test waiting for an answer.
            ModalScript none({acceptMessage(seen)}, 2000);
            form.reset();
            QVERIFY2(none.answered() == 0, qPrintable(seen.text));
        }
        QStringList launches;
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        // Replaces the real start of the program: a reset would otherwise launch this test's own
        // executable. The list records that a start was asked for.
        form->SetLauncher([&](const QString &program, const QString &) { launches << program; });
        ModalScript yes({answerQuestion(QMessageBox::Yes)});
        QTest::mouseClick(control<QPushButton>(*form, "Button3"), Qt::LeftButton);
        QCOMPARE(yes.answered(), 1);
        QCOMPARE(launches.size(), 1);
        form.reset();
        // The link has to be a link still: a save that replaces the file by renaming a new one
        // over it would leave a plain file here and the user's bytes untouched, which the next
        // check alone would not notice.
        QCOMPARE(QFileInfo(settingsPath).isSymLink(), link);
        QCOMPARE(readAll(target), bytes);
    }

    // A stored bitmap font one of whose glyphs has a box but no pixels is drawn, that glyph
    // empty, at this start and every later one (the window used to crash at each).
    void aStoredBitmapFontWithAGlyphWithoutPixelsIsDrawnAtEveryStart() {
        const QString font = QStringLiteral(GLYPHORN_FIXTURE_DIR "/../damaged/NoBitmap.bdf");
        // Bold is switched off because the design font is bold, and the face is to be drawn as the
        // file holds it.
        QVERIFY(writeFile(dir_.filePath("settings.ini"),
                          "[Font]\nBold=0\nFile=" + font.toUtf8() + "\n"));
        // Each round saves at its end and the next one loads that, so the second start draws the
        // font from a file the window itself has written.
        for (int start = 0; start < 2; ++start) {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            QCOMPARE(QString::fromStdString(form->Font().FontFile), font);
            const QString status = control<QLabel>(*form, "Label2")->text();
            QVERIFY2(status.startsWith("Glyphorn Damaged") &&
                         status.contains("from NoBitmap.bdf, ") && status.contains("cell 6 x 8"),
                     qPrintable(status));
            runAndQuitEventLoop();
        }
        // The font must not be dropped from the settings on account of its odd glyph.
        QVERIFY(readAll(dir_.filePath("settings.ini")).contains("File=" + font.toUtf8()));
    }

    // A stored style name is taken only where the family has that style, spelled as the family
    // spells it; a font file's face index says which face is drawn, so its style is not read.
    void aStoredStyleIsTakenWhereTheFamilyHasIt_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("style"); // the style name taken
        QTest::addColumn<QString>("drawn"); // the start of the status line
        QTest::newRow("a width and weight")
            << QByteArray("[Font]\nName=DejaVu Sans\nStyle=Condensed Bold\n") << "Condensed Bold"
            << "DejaVu Sans Condensed Bold, ";
        // The stored "extralight" comes back as "ExtraLight", both in the font and, at the end, in
        // the file.
        QTest::newRow("in other letter case")
            << QByteArray("[Font]\nName=DejaVu Sans\nStyle=extralight\n") << "ExtraLight"
            << "DejaVu Sans ExtraLight, ";
        // Debian 12 and 13 package the variable Inter under other names; none: the test skips.
        const PackagedInter inter = InstalledInter().value_or(PackagedInter{});
        QTest::newRow("a variable font's named instance")
            << QByteArray::fromStdString("[Font]\nName=" + inter.Family +
                                         "\nStyle=" + inter.SemiBold + "\nBold=0\n")
            << QString::fromStdString(inter.SemiBold)
            << QString::fromStdString(inter.Family + ' ' + inter.SemiBold + ", ");
        QTest::newRow("a style the family lacks")
            << QByteArray("[Font]\nName=DejaVu Sans\nStyle=Heavy\nBold=0\n") << ""
            << "DejaVu Sans, ";
        QTest::newRow("a family that is not installed")
            << QByteArray("[Font]\nName=No Such Family\nStyle=Bold\n") << ""
            << "Substitute: ";
        // Bold is a style this family has, and still it is not taken: the file is drawn by its
        // face index, so the status line shows the regular face.
        QTest::newRow("a font file")
            << QByteArray("[Font]\nName=DejaVu Sans\nStyle=Bold\nBold=0\nFile=") +
                   kDejaVuFile.toUtf8() + "\n"
            << ""
            << "DejaVu Sans from DejaVuSans.ttf, ";
    }

    void aStoredStyleIsTakenWhereTheFamilyHasIt() {
        QFETCH(QByteArray, file);
        QFETCH(QString, style);
        QFETCH(QString, drawn);
        if (!QFile::exists(
                QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-ExtraLight.ttf")) ||
            !InstalledInter())
            QSKIP("fonts-dejavu-extra and fonts-inter-variable give the styles");
        QVERIFY(writeFile(dir_.filePath("settings.ini"), file));
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            QCOMPARE(QString::fromStdString(form->Font().StyleName), style);
            const QString status = control<QLabel>(*form, "Label2")->text();
            QVERIFY2(status.startsWith(drawn), qPrintable(status));
            runAndQuitEventLoop();
        }
        const QByteArray saved = readAll(dir_.filePath("settings.ini"));
        // A style that was not taken is saved as an empty one, so a name the family lacks is not
        // carried on from run to run.
        QVERIFY2(saved.split('\n').contains("Style=" + style.toUtf8()), saved.constData());
        auto again = startWindow(dir_.path());
        QVERIFY(again);
        again->SetSaveOnExit(false);
        QCOMPARE(QString::fromStdString(again->Font().StyleName), style);
    }

    // The face picked among a font file's several is kept by its index and drawn again in the
    // next run: a collection's font, a variable font's named instance.
    void aFontFilesFacePickedIsKeptByItsIndex_data() {
        QTest::addColumn<QString>("file"); // "carlito.ttc": made of Carlito's four files
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("drawn"); // the status line's face
        QTest::newRow("a collection's font")
            << "carlito.ttc" << "Carlito Italic (font 2)" << "Carlito Italic from carlito.ttc";
        const PackagedInter inter = InstalledInter().value_or(PackagedInter{});
        const std::string semiBold = inter.Family + ' ' + inter.SemiBold;
        QTest::newRow("a variable font's named instance")
            << QString::fromStdString(inter.Roman) << QString::fromStdString(semiBold)
            << QString::fromStdString(semiBold + " from " +
                                      std::filesystem::path(inter.Roman).filename().string());
    }

    void aFontFilesFacePickedIsKeptByItsIndex() {
        QFETCH(QString, file);
        QFETCH(QString, face);
        QFETCH(QString, drawn);
        if (!packagedFacesInstalled())
            QSKIP("fonts-crosextra-carlito and fonts-inter-variable give the faces");
        // The short name stands for a collection put together in the temporary folder, which
        // cleanup removes again with everything else.
        file = packagedFaceFile(file, dir_.path());
        QVERIFY(QFile::exists(file));
        int index = 0;
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            // The design font is bold. With the style cleared, the face picked below is the only
            // thing that decides what is drawn.
            changeFont(*form, [](TFont &f) { f.Style = {}; });
            // Opening a file with several faces brings up two dialogs, one after the other: the
            // file dialog and then the choice of a face. The script answers them in this order,
            // and the count of 2 shows that both came.
            ModalScript script(
                {chooseFileIn(QStringLiteral("OpenFontFileDialog"), file), pickFace(face)});
            QTest::mouseClick(control<QPushButton>(*form, "ButtonOpenFontFile"), Qt::LeftButton);
            QCOMPARE(script.answered(), 2);
            index = form->Font().FaceIndex;
            // Index 0 is also what a window gets when the key is missing, so a face with that
            // index would prove nothing about its being kept.
            QVERIFY(index != 0);
            runAndQuitEventLoop();
        }
        const QByteArray saved = readAll(dir_.filePath("settings.ini"));
        QVERIFY2(saved.split('\n').contains("FaceIndex=" + QByteArray::number(index)),
                 saved.constData());
        auto again = startWindow(dir_.path());
        QVERIFY(again);
        again->SetSaveOnExit(false);
        QCOMPARE(again->Font().FaceIndex, index);
        QCOMPARE(QString::fromStdString(again->Font().FontFile), file);
        const QString status = control<QLabel>(*again, "Label2")->text();
        QVERIFY2(status.startsWith(drawn + QStringLiteral(", ")), qPrintable(status));
    }

    // The keys the window writes keep their places: in each section the keys an older version
    // wrote come first, in their order, and then the new ones, also in a file an older version
    // wrote.
    void newKeysFollowTheOlderOnesInEachSection_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("fontFile");
        QTest::newRow("a new file, with a font file") << QByteArray() << true;
        QTest::newRow("a new file, without a font file") << QByteArray() << false;
        QTest::newRow("a file an older version wrote")
            << QByteArray("[Font]\nName=DejaVu Sans\nSize=12\nBold=0\nItalic=0\nUnderline=0\n"
                          "Strikeout=0\nColor=0\nCharset=1\n[Window]\nLeft=10\nTop=10\n"
                          "Width=600\nHeight=400\nWindowState=Normal\n")
            << true;
    }

    void newKeysFollowTheOlderOnesInEachSection() {
        // In the third row the file already holds the older keys with other values. The save then
        // has to update them where they stand and add the new ones after them in their section.
        QFETCH(QByteArray, before);
        QFETCH(bool, fontFile);
        if (!before.isNull())
            QVERIFY(writeFile(dir_.filePath("settings.ini"), before));
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            if (fontFile) {
                ModalScript script(
                    {chooseFileIn(QStringLiteral("OpenFontFileDialog"), kFixtureFile)});
                QTest::mouseClick(control<QPushButton>(*form, "ButtonOpenFontFile"),
                                  Qt::LeftButton);
                QCOMPARE(script.answered(), 1);
            }
            runAndQuitEventLoop();
        }
        // The order matters: the lists are compared as sequences, and a new key that is written
        // before one of these fails the test.
        const QStringList older{"Name",      "Size",      "Bold",  "Italic",
                                "Underline", "Strikeout", "Color", "Charset"};
        QStringList font = older + QStringList{"File"};
        // FaceIndex is written only together with a font file and comes directly after File. The
        // other rows check that it is left out.
        if (fontFile)
            font << "FaceIndex";
        font << "Encoding"
             << "Smooth"
             << "Cell"
             << "CellWidth"
             << "Codes"
             << "Style"
             << "Hinting"
             << "Threshold";
        // Nothing else may be in the file: a section such as Save, which is written once the user
        // has saved in a folder, would fail the comparison here.
        const QList<QPair<QString, QStringList>> expected{
            {"Font", font},
            {"Window",
             {"Left", "Top", "Width", "Height", "WindowState", "NormalLeft", "NormalTop",
              "NormalWidth", "NormalHeight"}},
            {"Preview", {"Zoom", "Grid", "Sample", "ZoomOut"}}};
        const QByteArray saved = readAll(dir_.filePath("settings.ini"));
        QCOMPARE(keysBySection(saved), expected);
    }

    void aFailedSaveIsReportedAndTheProgramEnds_data() {
        QTest::addColumn<QString>("appDir"); // relative to the temporary folder
        QTest::addColumn<QByteArray>("faceName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("settings.ini is a folder") << "app" << QByteArray() << "Is a directory";
        // A settings file holds one value on a line, so a name with a line break cannot be written
        // so that it reads back the same.
        QTest::newRow("a value that cannot be stored ends the save at its key")
            << "app" << QByteArray("Two\nLines") << "line break";
    }

    void aFailedSaveIsReportedAndTheProgramEnds() {
        QFETCH(QString, appDir);
        QFETCH(QByteArray, faceName);
        QFETCH(QString, reason);
        const QString folder = dir_.filePath(appDir);
        const QString settingsPath = folder + QStringLiteral("/settings.ini");
        QVERIFY(QDir().mkpath(dir_.filePath("app")));
        // Holds one window key and no font key, so any font line found later must come from the
        // save that failed.
        const QByteArray before = "[Window]\nLeft=5\n";
        // A folder in the file's place stops the write for every user, root included, which taking
        // away write permission would not do.
        if (faceName.isEmpty())
            QVERIFY(QDir().mkpath(dir_.filePath("app/settings.ini")));
        else
            QVERIFY(writeFile(settingsPath, before));

        SeenMessage seen;
        {
            auto form = startWindow(folder);
            QVERIFY(form);
            changeFont(*form, [&](TFont &f) {
                f.SetName(faceName.isEmpty() ? "DejaVu Serif" : faceName.toStdString());
            });
            // A second change after the name: a save that went on after the failing key would
            // bring the style into the file, and the comparison with before would notice it.
            changeFont(*form, [&](TFont &f) { f.Style = {}; });
            runAndQuitEventLoop();
            // Set up only now, because the save and its message box come when the window is
            // destroyed in the next line, after the event loop has ended.
            ModalScript script({acceptMessage(seen)});
            form.reset();
            QCOMPARE(script.answered(), 1);
        }
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.title, QStringLiteral("Glyphorn"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("Cannot write \"") + settingsPath + "\": "),
                 qPrintable(seen.text));
        QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        if (!faceName.isEmpty())
            QCOMPARE(readAll(settingsPath), before); // no key after the failing one was written

        // The failed save must not keep the next start from working. In neither row is there a
        // stored font to load, so the window shows its design font.
        auto next = startWindow(folder);
        QVERIFY(next);
        next->SetSaveOnExit(false);
        QVERIFY(next->Font() == design_);
    }

    // A program folder that cannot hold the file (here: one that does not exist) keeps the
    // settings in the user's configuration folder, created as needed; the reset deletes that file.
    void settingsGoToTheUserConfigFolderWhenTheProgramFolderCannotHoldThem() {
        // Made up of XDG_CONFIG_HOME as initTestCase sets it, the application's name and the
        // file's name.
        const QString userFile = dir_.filePath("config/Glyphorn/settings.ini");
        const QString programFolder = dir_.filePath("installed");
        {
            auto form = startWindow(programFolder);
            QVERIFY(form);
            QCOMPARE(form->SettingsPath(), userFile);
            // The folders are compared as QDir objects, so a trailing slash on one of the paths
            // does not make them look different.
            QVERIFY(QDir(form->SaveFolder()) != QDir(programFolder));
            changeFont(*form, [&](TFont &f) { f.SetName("DejaVu Serif"); });
            runAndQuitEventLoop();
        }
        // At the first save the folders on the way to this file do not exist either; the window
        // has to make them.
        QVERIFY2(readAll(userFile).startsWith("[Font]\nName=DejaVu Serif\n"), readAll(userFile));
        auto again = startWindow(programFolder);
        QVERIFY(again);
        QCOMPARE(again->Font().Name(), std::string("DejaVu Serif"));
        ModalScript yes({answerQuestion(QMessageBox::Yes)});
        QTest::mouseClick(control<QPushButton>(*again, "Button3"), Qt::LeftButton);
        QCOMPARE(yes.answered(), 1);
        QVERIFY(!QFile::exists(userFile));
        again->SetSaveOnExit(false);
        again.reset();
        // The window may look for the program's folder but must not create it in order to store
        // something there.
        QVERIFY(!QFileInfo::exists(programFolder));
    }

    // Where the settings are kept, whoever runs the program (this test may well run as root,
    // and every folder here is writable): beside a portable copy; for an installed copy, one in
    // <prefix>/bin with its menu entry in <prefix>/share/applications, in the user's
    // configuration folder; without a home folder, nowhere, and the window says so. Reset then
    // deletes the file in use, and only that one, and starts the program again.
    void settingsAreKeptBesideAPortableCopyAndPerUserForAnInstalledOne_data() {
        QTest::addColumn<QString>("programFolder"); // relative to the temporary folder
        QTest::addColumn<QStringList>("tree");      // files there before the start
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("kept"); // "beside", "user" or "nowhere"
        // The path is relative to the temporary folder, so "usr" there plays the part of the
        // installation prefix.
        const QString menuEntry = QStringLiteral("usr/share/applications/glyphorn.desktop");
        QTest::newRow("portable: a build folder") << "build" << QStringList() << true << "beside";
        QTest::newRow("portable: a folder named bin without the menu entry")
            << "usr/bin" << QStringList() << true << "beside";
        QTest::newRow("portable: the menu entry beside a folder not named bin")
            << "usr/programs" << QStringList{menuEntry} << true << "beside";
        QTest::newRow("portable without a home: beside itself all the same")
            << "build" << QStringList() << false << "beside";
        QTest::newRow("installed: the user's configuration folder")
            << "usr/bin" << QStringList{menuEntry} << true << "user";
        // The planted file asks for size 30. The window must neither read it, nor write to it, nor
        // delete it at the reset.
        QTest::newRow("installed: a settings.ini beside it is left alone")
            << "usr/bin" << QStringList{menuEntry, QStringLiteral("usr/bin/settings.ini")} << true
            << "user";
        QTest::newRow("installed without a home: nothing kept")
            << "usr/bin" << QStringList{menuEntry} << false << "nowhere";
        // This is the one folder the test does not make, which keeps the window from writing there
        // whatever rights the user has.
        QTest::newRow("portable in a folder it cannot write, without a home: nothing kept")
            << "gone" << QStringList() << false << "nowhere";
    }

    void settingsAreKeptBesideAPortableCopyAndPerUserForAnInstalledOne() {
        QFETCH(QString, programFolder);
        QFETCH(QStringList, tree);
        QFETCH(bool, home);
        QFETCH(QString, kept);
        tree.sort();
        const QString folder = dir_.filePath(programFolder);
        if (programFolder != QLatin1String("gone"))
            QVERIFY(QDir().mkpath(folder));
        // Size 30 is not the design size, so a window that read this file would be found out by
        // the size it shows. The menu entry gets the same text, as only its presence counts.
        const QByteArray planted = "[Font]\nSize=30\n"; // any file the tree starts with
        for (const QString &file : tree) {
            QVERIFY(QDir().mkpath(QFileInfo(dir_.filePath(file)).absolutePath()));
            QVERIFY(writeFile(dir_.filePath(file), planted));
        }
        QVERIFY(QDir().mkpath(dir_.filePath("home")));
        ScopedEnvironment environment;
        // An empty home stands for a user without one. The object is local to the test, so the
        // change of environment goes with its scope.
        environment.setHome(home ? dir_.filePath("home") : QString(),
                            dir_.filePath("home/.config"));
        // Without a home folder, a path put together from an empty string and "/.config" would lie
        // at the root of the file system, and root could even write there. The watch covers that
        // place, which the listing of the temporary folder does not.
        RootConfigWatch rootConfig;
        const QString expected = kept == "beside" ? folder + QStringLiteral("/settings.ini")
                                 : kept == "user"
                                     ? dir_.filePath("home/.config/Glyphorn/settings.ini")
                                     : QString();
        const QString notKept = QStringLiteral("Settings are not kept");
        {
            auto form = startWindow(folder);
            QVERIFY(form);
            QCOMPARE(form->SettingsPath(), expected);
            QCOMPARE(form->Font().Size(), design_.Size()); // a planted file is not read
            const QString status = control<QLabel>(*form, "Label2")->text();
            // Compared as two truth values, so the note has to appear where nothing is kept and
            // must be missing where something is.
            QVERIFY2(status.startsWith(notKept) == (kept == "nowhere"), qPrintable(status));
            changeFont(*form, [&](TFont &f) { f.SetName("DejaVu Serif"); });
            runAndQuitEventLoop();
        }
        QStringList written = tree;
        if (!expected.isEmpty())
            written << QDir(dir_.path()).relativeFilePath(expected);
        written.sort();
        // The whole tree is compared: the settings file in the one expected place and no second
        // copy, temporary file or backup beside it.
        QCOMPARE(filesUnder(dir_.path()), written);
        for (const QString &file : tree)
            QCOMPARE(readAll(dir_.filePath(file)), planted);
        QVERIFY2(!rootConfig.undo(), "settings were written at the root of the file system");

        QStringList launches;
        auto again = startWindow(folder);
        QVERIFY(again);
        again->SetLauncher([&](const QString &program, const QString &) { launches << program; });
        // The new name shows that the second start reads the place the first one wrote to; where
        // nothing is kept, the design font is back.
        QCOMPARE(again->Font().Name(),
                 kept == "nowhere" ? design_.Name() : std::string("DejaVu Serif"));
        ModalScript yes({answerQuestion(QMessageBox::Yes)});
        QTest::mouseClick(control<QPushButton>(*again, "Button3"), Qt::LeftButton);
        QCOMPARE(yes.answered(), 1);
        QCOMPARE(launches, QStringList{QCoreApplication::applicationFilePath()});
        again.reset();
        // After the reset and the end of the window the tree is as it was before the first start.
        // This also rules out that the closing window writes the file again.
        QCOMPARE(filesUnder(dir_.path()), tree);
    }

    // Root with another user's HOME (sudo keeping the environment) keeps no settings there:
    // a file or folder root made would stop every later save of that user's.
    void rootKeepsNoSettingsInAnotherUsersHome_data() {
        QTest::addColumn<QString>("owned"); // the folder given to nobody, relative to the home
        // A null name makes the path below end in a slash and so names the home folder itself.
        QTest::newRow("the home folder") << QString();
        QTest::newRow("its configuration folder") << ".config";
    }

    void rootKeepsNoSettingsInAnotherUsersHome() {
        QFETCH(QString, owned);
        // Only root can give a folder to another user, and the refusal tested here concerns root
        // alone.
        if (::geteuid() != 0)
            QSKIP("only root may write in another user's home");
        // The result lies in storage that belongs to the C library and that the next such lookup
        // may overwrite. Its numbers are therefore used before a window is started, which might
        // look up a user itself.
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("this system has no user nobody");
        const QString home = dir_.filePath("home");
        const QString folder = dir_.filePath("usr/bin");
        const QString menuEntry = dir_.filePath("usr/share/applications/glyphorn.desktop");
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(QFileInfo(menuEntry).absolutePath()));
        QVERIFY(writeFile(menuEntry, "[Desktop Entry]\n"));
        QVERIFY(QDir().mkpath(home + "/" + owned));
        // One folder changes its owner and the rest stays with root, so the second row shows that
        // the owner of the configuration folder counts even when the home folder is root's own.
        QCOMPARE(::chown(QFile::encodeName(home + "/" + owned).constData(), nobody->pw_uid,
                         nobody->pw_gid),
                 0);
        ScopedEnvironment environment;
        environment.setHome(home, home + "/.config");
        {
            auto form = startWindow(folder);
            QVERIFY(form);
            QCOMPARE(form->SettingsPath(), QString());
            const QString status = control<QLabel>(*form, "Label2")->text();
            QVERIFY2(status.startsWith("Settings are not kept: the home folder is another user's"),
                     qPrintable(status));
            runAndQuitEventLoop();
        }
        // The menu entry makes this an installed copy, so the user's folder is the place it would
        // normally use; after the run the entry is still the only file.
        QCOMPARE(filesUnder(dir_.path()),
                 QStringList{QStringLiteral("usr/share/applications/glyphorn.desktop")});
        // Checked by itself because the listing above holds only files and would not show an empty
        // folder.
        QVERIFY(!QFileInfo::exists(home + "/.config/Glyphorn"));
    }

    // The save dialog first opens in the user's documents folder, else the home folder, never in
    // the program's folder; that first folder is not stored, a folder the user saved in is.
    void theFirstSaveFolderIsTheUsersNeverTheProgramsFolder_data() {
        QTest::addColumn<QStringList>("folders"); // made in the temporary folder
        QTest::addColumn<QString>("userDirs");    // the user's user-dirs.dirs, if any
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("workingFolder"); // relative; empty: the program's folder
        QTest::addColumn<QString>("expected");      // relative, or "/"
        // The program runs from "app" and is started in "work", so a result that is either of
        // these can be told from the documents folder.
        QTest::newRow("the documents folder")
            << QStringList{"home/Documents"} << QString() << true << "work"
            << "home/Documents";
        QTest::newRow("the documents folder the desktop names")
            << QStringList{"home/Documents", "home/Dokumente"}
            << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
            << true << "work"
            << "home/Dokumente";
        QTest::newRow("no documents folder: home")
            << QStringList{"home"} << QString() << true << "work"
            << "home";
        // Here the home folder is the program's own folder and there is no documents folder, so
        // the next choice is the folder the program was started in.
        QTest::newRow("the program in the home folder: the working folder")
            << QStringList{"home"} << QString() << true << "work"
            << "work";
        QTest::newRow("no home: the working folder")
            << QStringList() << QString() << false << "work"
            << "work";
        // Home is missing and the working folder is the program's, so each earlier choice is ruled
        // out and the root of the file system remains.
        QTest::newRow("no home, started in the program's folder: the root")
            << QStringList() << QString() << false << QString() << "/";
    }

    void theFirstSaveFolderIsTheUsersNeverTheProgramsFolder() {
        QFETCH(QStringList, folders);
        QFETCH(QString, userDirs);
        QFETCH(bool, home);
        QFETCH(QString, workingFolder);
        QFETCH(QString, expected);
        // Read from the row's name: "the program in the home folder" holds the words "program in",
        // while "started in the program's folder" does not. Renaming a row can therefore change
        // what it tests.
        const bool programInHome =
            QString::fromUtf8(QTest::currentDataTag()).contains("program in");
        const QString programFolder = dir_.filePath(programInHome ? "home" : "app");
        for (const QString &folder : folders + QStringList{"app", "work", "home/.config"})
            QVERIFY(QDir().mkpath(dir_.filePath(folder)));
        if (!userDirs.isEmpty())
            QVERIFY(writeFile(dir_.filePath("home/.config/user-dirs.dirs"), userDirs.toUtf8()));
        ScopedEnvironment environment;
        environment.setHome(home ? dir_.filePath("home") : QString(),
                            dir_.filePath("home/.config"));
        // The working folder belongs to the whole process, so it has to be set before the window
        // starts and works out its first save folder.
        QVERIFY(QDir::setCurrent(workingFolder.isEmpty() ? programFolder
                                                         : dir_.filePath(workingFolder)));
        const QString folder = expected == "/" ? QDir::rootPath() : dir_.filePath(expected);
        {
            auto form = startWindow(programFolder);
            QVERIFY(form);
            QCOMPARE(form->SaveFolder(), folder);
            runAndQuitEventLoop();
        }
        const QByteArray text = readAll(programFolder + QStringLiteral("/settings.ini"));
        // The folder was only suggested. If it were stored, a documents folder made or renamed
        // later would no longer be found.
        QVERIFY2(!text.contains("[Save]"), text.constData());

        // A folder the user saved in comes back, and is written.
        const QString chosen = dir_.filePath("work");
        // Where "work" was the suggestion already, a window that ignored the stored folder would
        // show the same result, so that row is left out.
        if (folder != chosen) {
            QVERIFY(writeFile(programFolder + QStringLiteral("/settings.ini"),
                              "[Save]\nFolder=" + QFile::encodeName(chosen) + "\n"));
            auto again = startWindow(programFolder);
            QVERIFY(again);
            QCOMPARE(again->SaveFolder(), chosen);
            runAndQuitEventLoop();
            again.reset();
            QVERIFY(readAll(programFolder + QStringLiteral("/settings.ini"))
                        .contains("\nFolder=" + QFile::encodeName(chosen) + "\n"));
        }
    }

    // A family name of any length is drawn (no longer cut to 31 characters) and comes back whole
    // from the settings file; a name that starts or ends with a blank or quote is quoted there.
    void aFamilyNameOfAnyLengthIsDrawnAndKeptWhole_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("line");
        const QString fixture = QStringLiteral("Glyphorn Fixture Whose Family Name Is Longer");
        QTest::newRow("an installed family of 44 characters")
            << fixture << true << QByteArray("Name=") + fixture.toUtf8();
        // 300 letters and " Sans" make 305 characters. No such family is installed, so a
        // substitute draws it, but the name the user gave must be kept and not replaced by the
        // substitute's.
        const QString longest = QString(300, QLatin1Char('W')) + QStringLiteral(" Sans");
        QTest::newRow("a family of 305 characters, drawn by a substitute")
            << longest << false << QByteArray("Name=") + longest.toUtf8();
        // Reading takes one pair of quotes off a value. A name that begins with a quote is
        // therefore written with a further pair round it, and only that pair is lost on the way
        // back.
        QTest::newRow("a name in quotes")
            << "\"Quoted\" Sans" << false << QByteArray("Name=\"\"Quoted\" Sans\"");
    }

    void aFamilyNameOfAnyLengthIsDrawnAndKeptWhole() {
        QFETCH(QString, name);
        QFETCH(bool, installed);
        QFETCH(QByteArray, line);
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            changeFont(*form, [&](TFont &f) { f.SetName(name.toStdString()); });
            const FaceInUse face = FaceDrawnFor(form->Font());
            // 44 characters are more than the 31 of the old limit. A name cut there would match no
            // installed family, and the fixture row would report a substitute.
            QCOMPARE(face.substituted, !installed);
            if (installed)
                QCOMPARE(face.family, name);
            runAndQuitEventLoop();
        }
        const QByteArray saved = readAll(dir_.filePath("settings.ini"));
        QVERIFY2(saved.split('\n').contains(line), saved.constData());
        auto again = startWindow(dir_.path());
        QVERIFY(again);
        again->SetSaveOnExit(false);
        QCOMPARE(QString::fromStdString(again->Font().Name()), name);
    }

    // Reset asks first, No the default: only Yes deletes the file and starts the program again;
    // a file that cannot be deleted is reported and the window stays as it was.
    void resetAsksThenDeletesTheFileAndStartsTheProgramAgain_data() {
        QTest::addColumn<QByteArray>("file"); // null: none; empty: a folder of that name
        QTest::addColumn<bool>("yes");        // Yes, or Return on the default button
        QTest::addColumn<bool>("reset");      // the file deleted and the program started again
        QTest::newRow("a settings file, Yes") << QByteArray("[Font]\nSize=30\n") << true << true;
        QTest::newRow("no settings file, Yes") << QByteArray() << true << true;
        QTest::newRow("a settings file, Return: No")
            << QByteArray("[Font]\nSize=30\n") << false << false;
        // An array made from "" is empty but not null, which is how the test tells this row from
        // the one without a file.
        QTest::newRow("undeletable: a folder named settings.ini, Yes")
            << QByteArray("") << true << false;
    }

    void resetAsksThenDeletesTheFileAndStartsTheProgramAgain() {
        QFETCH(QByteArray, file);
        QFETCH(bool, yes);
        QFETCH(bool, reset);
        const QString settingsPath = dir_.filePath("settings.ini");
        // Three cases come out of one column: null makes nothing, empty makes a folder, and any
        // other text is written as a file.
        const bool folder = !file.isNull() && file.isEmpty();
        if (folder)
            QVERIFY(QDir().mkpath(settingsPath));
        else if (!file.isNull())
            QVERIFY(writeFile(settingsPath, file));

        QString question;
        SeenMessage error;
        // The steps are used up in order: first the question, then an error box, which comes only
        // where the deletion fails. The count at the end is therefore 2 for the folder and 1 for
        // the other rows.
        ModalScript script({[&](QWidget *w) {
                                auto *box = qobject_cast<QMessageBox *>(w);
                                QVERIFY(box);
                                question = box->text();
                                // The row answered with Return depends on this: the key presses
                                // the default button, so a hasty Return must not delete anything.
                                QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
                                if (yes)
                                    box->button(QMessageBox::Yes)->click();
                                else
                                    QTest::keyClick(box, Qt::Key_Return);
                            },
                            acceptMessage(error)});
        QStringList launches;
        {
            auto form = startWindow(dir_.path());
            QVERIFY(form);
            // Called in place of a real start. The file has to be gone by then, because a new
            // program might otherwise still load the old settings; the folder row never gets here.
            form->SetLauncher([&](const QString &program, const QString &workingDir) {
                launches << program << workingDir;
                QVERIFY(!QFileInfo(settingsPath).isFile()); // deleted before the start
            });
            // An unsaved change. After a reset it must not reach the disk, or the new start would
            // not show the defaults.
            changeFont(*form, [&](TFont &f) { f.SetSize(40); });
            QTest::mouseClick(control<QPushButton>(*form, "Button3"), Qt::LeftButton);
            QVERIFY2(question.contains(QStringLiteral("Reset all settings")), qPrintable(question));
            // After a reset the window hides and no longer saves at its end, since a save would
            // bring back the file just deleted. In every other case both stay as they were.
            QCOMPARE(form->isVisible(), !reset);
            QCOMPARE(form->SavesOnExit(), !reset);
            if (!reset)
                form->SetSaveOnExit(false);
            runAndQuitEventLoop();
        }
        // The launcher gets the program's path and the folder to start it in, here the program's
        // folder with a slash at its end. Any further or repeated start would make the list longer
        // and fail.
        const QStringList started =
            reset ? QStringList{QCoreApplication::applicationFilePath(), dir_.path() + "/"}
                  : QStringList();
        QCOMPARE(launches, started);
        QCOMPARE(script.answered(), folder ? 2 : 1);
        if (folder) {
            QCOMPARE(error.icon, QMessageBox::Critical);
            QVERIFY2(error.text.startsWith(QStringLiteral("Cannot delete \"%1\": ")
                                               .arg(QDir::toNativeSeparators(settingsPath))),
                     qPrintable(error.text));
        }
        QCOMPARE(QFileInfo(settingsPath).isDir(), folder);
        // The file is left only where it existed and no reset took place. An empty file column
        // means that there was none, or a folder.
        QCOMPARE(QFileInfo(settingsPath).isFile(), !file.isEmpty() && !reset);
    }

    void terminationSignalsAskForAClose_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void terminationSignalsAskForAClose() {
        QFETCH(int, signalNumber);
        int closes = 0;
        {
            SignalClose watch([&] { ++closes; });
            // raise returns after the handler has run, but the callback follows from the event
            // loop. That is why the count is waited for and not compared at once.
            QCOMPARE(::raise(signalNumber), 0);
            QTRY_COMPARE(closes, 1);
            // A handler that removed itself after its first use would let this second signal end
            // the test program.
            QCOMPARE(::raise(signalNumber), 0); // each signal asks again
            QTRY_COMPARE(closes, 2);
        }
        struct sigaction now{};
        QCOMPARE(::sigaction(signalNumber, nullptr, &now), 0);
        // Once the object is gone, the signal has its default effect again. A handler left in
        // place would use an object that no longer exists.
        QVERIFY(now.sa_handler == SIG_DFL);
    }

    // The signal handler writes one byte per signal: a flood of signals must fill the socket
    // without blocking the handler, and neither end may be inherited by a restarted program.
    void signalSocketsNeverBlockAndCloseOnExec() {
        // Taken before the object is made: Qt or the platform may have sockets of their own open,
        // and only the difference belongs to SignalClose.
        const QStringList before = socketDescriptors();
        int closes = 0;
        SignalClose watch([&] { ++closes; });
        QStringList ours = socketDescriptors();
        for (const QString &fd : before)
            ours.removeAll(fd);
        // The two ends of one connected pair: the handler writes to one and the event loop reads
        // from the other.
        QCOMPARE(ours.size(), 2);
        for (const QString &fd : ours) {
            const int flags = ::fcntl(fd.toInt(), F_GETFL);
            // If the writing end could block, a full buffer would stop the program inside its own
            // signal handler, with the loop that should empty the buffer waiting behind it.
            QVERIFY2(flags != -1 && (flags & O_NONBLOCK), qPrintable(fd));
            QVERIFY2(::fcntl(fd.toInt(), F_GETFD) & FD_CLOEXEC, qPrintable(fd));
        }
        for (int i = 0; i < 100000; ++i) // far more bytes than a socket buffer holds
            QCOMPARE(::raise(SIGINT), 0);
        // How many closes come is left open: signals that find the buffer full leave no byte, and
        // several bytes may be read in one go. One request is enough to close the program.
        QTRY_VERIFY(closes >= 1);
    }

    // Nobody may be there to answer a message box when a signal closes the program: an error
    // then goes to standard error and the program ends with exit code 1.
    void anErrorWhileClosingOnASignalEndsTheProgramWithoutAMessageBox() {
        SeenMessage seen;
        // Not expected to be used; should a box appear, it is accepted, so the test goes on and
        // fails at the count.
        ModalScript script({acceptMessage(seen)}, 3000);
        SignalClose watch([] { throw std::runtime_error("closing failed"); });
        // Raised from inside the loop, because the exit code is the return value of exec and an
        // exit asked for earlier would not reach it.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QCOMPARE(QApplication::exec(), 1);
        QCOMPARE(script.answered(), 0);
    }

    void aSignalSavesQuietlyAndReportsAFailedSave() {
        QVERIFY(QDir().mkpath(dir_.filePath("settings.ini"))); // cannot be written
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        SeenMessage seen;
        ModalScript script({acceptMessage(seen)}, 3000);
        // Run within the event loop, so that the exit code of the failed save becomes the result
        // of exec below.
        QTimer::singleShot(0, form.get(), [&form] { CloseForSignal(form.get()); });
        QCOMPARE(QApplication::exec(), 1);
        QVERIFY(!form->isVisible());
        // The script is still there at this point, so a second attempt to save that shows a box
        // would be answered and counted.
        form.reset(); // nothing is saved, or reported, a second time
        QCOMPARE(script.answered(), 0);
    }

    void aSignalBeforeTheFirstActivationLoadsBeforeClosing() {
        QVERIFY(writeFile(dir_.filePath("settings.ini"), "[Font]\nSize=30\nBold=0\n"));
        {
            // Built directly and not through startWindow, so that the window has not been
            // activated and has not read its settings when the signal comes.
            TForm1 form(dir_.path());
            form.SetLauncher([](const QString &, const QString &) {});
            // If the window closed without loading first, its end would write the design font over
            // the stored size of 30.
            CloseForSignal(&form);
            runAndQuitEventLoop(); // clears the exit request no loop took
            QVERIFY(form.IsActivated());
            QCOMPARE(form.Font().Size(), 30);
        }
        const QByteArray saved = readAll(dir_.filePath("settings.ini"));
        // The stored keys keep their place at the top of the section, Size and Bold, and the
        // missing ones are added after them. This order also shows that the old file was updated
        // and not written anew.
        QVERIFY2(saved.startsWith("[Font]\nSize=30\nBold=0\nName=MS Sans Serif\n"), saved);
    }

    void aSignalEndsAnOpenDialogAndClosesTheWindow() {
        auto form = startWindow(dir_.path());
        QVERIFY(form);
        form->SetSaveOnExit(false);
        const TFont before = form->Font();
        // Runs inside the dialog's own event loop: a font is chosen but not confirmed, and then
        // the signal arrives. The dialog has to be ended as if cancelled, so the comparison at the
        // end expects the old font.
        ModalScript script({[&](QWidget *dialog) {
            dialog->findChild<QFontDialog *>()->setCurrentFont(QFont("DejaVu Serif"));
            CloseForSignal(form.get());
        }});
        // Should the dialog stay open, it is cancelled late so the test fails instead of hanging.
        bool stayedOpen = false;
        // The window is the timer's context, so the callback is dropped when the window goes.
        // Without that, a later test's event loop could run it with references to variables that
        // no longer exist.
        QTimer::singleShot(10000, form.get(), [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                stayedOpen = true;
                dialog->reject();
            }
        });
        // Returns only once the dialog is closed, either by the signal or by the timer above, and
        // stayedOpen tells which of the two it was.
        QTest::mouseClick(control<QPushButton>(*form, "Button2"), Qt::LeftButton);
        runAndQuitEventLoop();
        QCOMPARE(script.answered(), 1);
        QVERIFY(!stayedOpen);
        QVERIFY(!form->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(form->Font() == before);
    }

private:
    // One folder for the whole run. Tests must not count on its holding anything at their start,
    // as cleanup empties it after each row.
    QTemporaryDir dir_;
    // Set once in initTestCase and only read after that; tests that change a font work on a copy.
    TFont design_;
};

GLYPHORN_WINDOW_TEST_MAIN(FormSettingsTest)
#include "form_settings_test.moc"
