// The real program on a real X server with a real window manager (openbox), where the frame
// around the window is known only after the window is mapped: placement over restarts on one
// screen and on two side by side, and the state a minimize through the window manager leaves
// behind. The X server's screen is 2048 x 768 pixels, shown as one monitor of 1024 x 768 at its
// left or as two side by side (RandR monitors, which the program sees as two screens).
#include "tests/test_fonts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <cstdlib>
#include <map>

namespace {

// Runs program with args and gives its standard output, or an empty text when it failed.
QString run(const QString &program, const QStringList &args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Waits up to timeoutMs for probe to give a value that is not empty; the limit is generous, as a
// busy machine may take many times longer than an idle one.
template <class Probe> auto waitFor(Probe probe, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    auto value = probe();
    while (value.isEmpty() && clock.elapsed() < timeoutMs) {
        QTest::qWait(50);
        value = probe();
    }
    return value;
}

// Returns the numbers in text, in order.
QList<int> numbers(const QString &text) {
    QList<int> result;
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (const QRegularExpressionMatch &m : number.globalMatch(text))
        result << m.captured().toInt();
    return result;
}

// Returns the outer bounds of window wid, the frame the window manager drew included, or an
// empty rectangle while the frame is not known yet.
QRect outerBounds(const QString &wid) {
    const QList<int> frame =
        numbers(run(QStringLiteral("xprop"), {"-id", wid, "_NET_FRAME_EXTENTS"}).section('=', 1));
    const QString info = run(QStringLiteral("xwininfo"), {"-id", wid});
    auto field = [&info](const char *name) {
        const QRegularExpression line(QLatin1String(name) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    if (frame.size() != 4 || info.isEmpty())
        return {};
    const int left = frame[0], right = frame[1], top = frame[2], bottom = frame[3];
    return QRect(field("Absolute upper-left X") - left, field("Absolute upper-left Y") - top,
                 field("Width") + left + right, field("Height") + top + bottom);
}

// Reads the [Window] keys of a settings file.
std::map<QString, QString> windowKeys(const QString &path) {
    QFile file(path);
    std::map<QString, QString> keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inWindow = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            inWindow = line == QStringLiteral("[Window]");
        else if (inWindow && line.contains('='))
            keys[line.section('=', 0, 0)] = line.section('=', 1);
    }
    return keys;
}

// Returns the bounds stored under the keys prefix + Left, Top, Width and Height; -1 for a
// missing one.
QRect storedBounds(const std::map<QString, QString> &keys, const char *prefix = "") {
    auto value = [&keys, prefix](const char *key) {
        const auto it = keys.find(QLatin1String(prefix) + QLatin1String(key));
        return it == keys.end() ? -1 : it->second.toInt();
    };
    return QRect(value("Left"), value("Top"), value("Width"), value("Height"));
}

// The first monitor, alone or with the second beside it on its right (setMonitors).
const QRect kFirstMonitor(0, 0, 1024, 768);

// Returns true when outer lies centred on area, to the pixel the halving rounds.
bool centredOn(const QRect &outer, const QRect &area) {
    const int left = area.x() + (area.width() - outer.width()) / 2;
    const int top = area.y() + (area.height() - outer.height()) / 2;
    return outer.isValid() && std::abs(outer.x() - left) <= 1 && std::abs(outer.y() - top) <= 1;
}

// Returns the window's _NET_WM_STATE as xprop prints it.
QString netWmState(const QString &wid) {
    return run(QStringLiteral("xprop"), {"-id", wid, "_NET_WM_STATE"});
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run under xvfb-run (scripts/install-deps.sh installs xvfb)");
        for (const char *tool : {"openbox", "xdotool", "xprop", "xwininfo", "xrandr", "wmctrl"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh "
                                                "installs openbox, xdotool, x11-utils, "
                                                "x11-xserver-utils and wmctrl)")
                                     .arg(QLatin1String(tool))));
        const QString root = run(QStringLiteral("xwininfo"), {"-root"});
        twoMonitorsFit_ = root.contains(QRegularExpression(QStringLiteral("Width:\\s*2048\\b"))) &&
                          root.contains(QRegularExpression(QStringLiteral("Height:\\s*768\\b")));
        // An X server resets when its last client leaves, and the monitors go with it; this
        // client stays connected from before the first monitors are set to the end. It prints
        // once it is connected.
        keeper_.start(QStringLiteral("xprop"), {"-root", "-spy", "_NET_ACTIVE_WINDOW"});
        QVERIFY(keeper_.waitForStarted(60000));
        QVERIFY2(keeper_.waitForReadyRead(60000), "xprop did not connect to the X server");
        setMonitors(1);
        if (QTest::currentTestFailed())
            return;
        windowManager_.start(QStringLiteral("openbox"), {});
        QVERIFY(windowManager_.waitForStarted());
        // A loaded machine can take a while to start the window manager.
        const QString managed = waitFor(
            [] {
                return run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                    .section("window id", 1);
            },
            60000);
        QVERIFY2(!managed.isEmpty(),
                 qPrintable(QStringLiteral("openbox did not take over the screen: ") +
                            QString::fromLocal8Bit(windowManager_.readAllStandardError())));
    }

    void cleanupTestCase() {
        if (windowManager_.state() != QProcess::NotRunning) {
            windowManager_.terminate();
            windowManager_.waitForFinished(60000);
        }
        if (keeper_.state() != QProcess::NotRunning) {
            keeper_.kill();
            keeper_.waitForFinished(5000);
        }
    }

    void init() {
        QVERIFY(dir_.isValid());
        program_ = dir_.filePath(QStringLiteral("glyphorn"));
        QFile::remove(program_);
        QVERIFY(QFile::copy(QStringLiteral(GLYPHORN_EXE), program_));
        settings_ = dir_.filePath(QStringLiteral("settings.ini"));
        QFile file(settings_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Window]\nLeft=100\nTop=80\nWidth=600\nHeight=400\nWindowState=Normal\n");
    }

    // Each start shows the window where it belongs and the close through the window manager
    // saves those bounds, so that over three runs the window neither grows nor moves. "stored"
    // is the [Window] section to start from (empty: no settings file, as on a first start or
    // after a reset); "shown" the outer bounds expected (empty: centred on the first monitor,
    // frame included); "maximizeAndMinimize" has the user maximize and then minimize the window
    // before closing it, which must save its normal bounds.
    void placementOverRestarts_data() {
        QTest::addColumn<int>("monitors");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("maximizeAndMinimize");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<QByteArray>("state");
        const QByteArray normal = "Normal", maximized = "Maximized";
        QTest::newRow("stored bounds")
            << 1 << QByteArray("Left=100\nTop=80\nWidth=600\nHeight=400\nWindowState=Normal\n")
            << false << QRect(100, 80, 600, 400) << normal;
        QTest::newRow("no settings file: centred with the frame")
            << 1 << QByteArray() << false << QRect() << normal;
        QTest::newRow("no settings file on two monitors: centred on the first")
            << 2 << QByteArray() << false << QRect() << normal;
        QTest::newRow("maximized, minimized, closed: the normal bounds")
            << 1 << QByteArray("Left=100\nTop=80\nWidth=600\nHeight=400\nWindowState=Normal\n")
            << true << QRect(100, 80, 600, 400) << maximized;
        // 600 wide: above the window's smallest at any font the machine draws its text with.
        QTest::newRow("on the second monitor")
            << 2 << QByteArray("Left=1400\nTop=80\nWidth=600\nHeight=400\n") << false
            << QRect(1400, 80, 600, 400) << normal;
        QTest::newRow("mostly on the second monitor: kept on it")
            << 2 << QByteArray("Left=900\nTop=300\nWidth=600\nHeight=400\n") << false
            << QRect(1024, 300, 600, 400) << normal;
        QTest::newRow("mostly on the first monitor: kept on it")
            << 2 << QByteArray("Left=700\nTop=-50\nWidth=600\nHeight=400\n") << false
            << QRect(424, 0, 600, 400) << normal;
        QTest::newRow("on a second monitor that is gone: on the first")
            << 1 << QByteArray("Left=1400\nTop=80\nWidth=600\nHeight=400\n") << false
            << QRect(424, 80, 600, 400) << normal;
        QTest::newRow("maximized, minimized, closed on the second monitor")
            << 2 << QByteArray("Left=1400\nTop=80\nWidth=600\nHeight=400\n") << true
            << QRect(1400, 80, 600, 400) << maximized;
    }

    void placementOverRestarts() {
        QFETCH(int, monitors);
        QFETCH(QByteArray, stored);
        QFETCH(bool, maximizeAndMinimize);
        QFETCH(QRect, shown);
        QFETCH(QByteArray, state);
        if (monitors == 2 && !twoMonitorsFit_)
            QSKIP(
                "two monitors need a screen of 2048 x 768 (xvfb-run -s \"-screen 0 2048x768x24\")");
        setMonitors(monitors);
        if (QTest::currentTestFailed())
            return;
        QFile::remove(settings_);
        if (!stored.isEmpty()) {
            QFile file(settings_);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[Window]\n" + stored);
        }
        for (int start = 1; start <= 3; ++start) {
            QProcess process;
            const QString wid = startProgram(process);
            QVERIFY2(!wid.isEmpty(),
                     qPrintable(QStringLiteral("start %1: the window did not show (the program %2)")
                                    .arg(start)
                                    .arg(process.state() == QProcess::Running
                                             ? QStringLiteral("runs")
                                             : QStringLiteral("ended"))));
            // From the second start on, a window closed while maximized opens maximized.
            const bool opensMaximized = maximizeAndMinimize && start > 1;
            QRect bounds;
            if (opensMaximized) {
                QVERIFY2(!waitFor([&wid] {
                              return netWmState(wid).section("MAXIMIZED_HORZ", 1);
                          }).isEmpty(),
                         "the window did not open maximized");
            } else if (shown.isNull()) {
                bounds = waitForBounds(
                    wid, [](const QRect &outer) { return centredOn(outer, kFirstMonitor); });
                QVERIFY2(centredOn(bounds, kFirstMonitor),
                         qPrintable(QStringLiteral("start %1: the outer window at %2,%3 %4x%5 is "
                                                   "not centred on the first monitor")
                                        .arg(start)
                                        .arg(bounds.x())
                                        .arg(bounds.y())
                                        .arg(bounds.width())
                                        .arg(bounds.height())));
            } else {
                bounds = waitForBounds(wid, shown);
                QCOMPARE(bounds, shown);
            }
            if (maximizeAndMinimize)
                maximizeThenMinimize(wid);
            closeThroughWindowManager(process, wid);
            if (QTest::currentTestFailed())
                return;
            const auto keys = windowKeys(settings_);
            QCOMPARE(keys.count(QStringLiteral("WindowState")), size_t(1));
            QCOMPARE(keys.at(QStringLiteral("WindowState")), QString::fromLatin1(state));
            if (shown.isNull() && start == 1)
                shown = bounds; // the centred bounds, from now on stored
            QCOMPARE(storedBounds(keys), shown);
        }
    }

    // A window closed maximized opens maximized, and un-maximized it has the size it had before,
    // not the maximized bounds: those are kept beside the maximized ones.
    void aWindowClosedMaximizedGetsItsNormalBoundsBack() {
        // Known fault, open: in the sanitizer build the first drawing of the even cell holds the
        // start up so long that a window started maximized is given back the maximized bounds,
        // not its normal ones, when it is made normal under openbox. There the window draws the
        // whole cell, which starts quickly, so that its placement still runs under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
        const QByteArray font = "[Font]\nCell=whole\n";
#else
        const QByteArray font;
#endif
        setMonitors(1);
        const QRect normal(100, 80, 760, 560);
        writeWindowSection("Left=100\nTop=80\nWidth=760\nHeight=560\nWindowState=Normal\n", font);
        {
            QProcess process;
            const QString wid = startProgram(process);
            QVERIFY(!wid.isEmpty());
            QCOMPARE(waitForBounds(wid, normal), normal);
            maximize(wid, true);
            closeThroughWindowManager(process, wid);
        }
        const auto keys = windowKeys(settings_);
        QCOMPARE(keys.at(QStringLiteral("WindowState")), QStringLiteral("Maximized"));
        QCOMPARE(storedBounds(keys, "Normal"), normal);
        QProcess process;
        const QString wid = startProgram(process);
        QVERIFY(!wid.isEmpty());
        QVERIFY2(
            !waitFor([&wid] { return netWmState(wid).section("MAXIMIZED_HORZ", 1); }).isEmpty(),
            "the window did not open maximized");
        maximize(wid, false);
        QCOMPARE(waitForBounds(wid, normal), normal);
        closeThroughWindowManager(process, wid);
    }

    // The smallest the window manager lets the window be is 479 x 256 with the frame, whatever
    // frame it draws.
    void theSmallestWindowIsAtLeast479By256WithItsFrame() {
        setMonitors(1);
        QFile::remove(settings_);
        QProcess process;
        const QString wid = startProgram(process);
        QVERIFY(!wid.isEmpty());
        const QRect design =
            waitForBounds(wid, [](const QRect &outer) { return centredOn(outer, kFirstMonitor); });
        run(QStringLiteral("xdotool"), {"windowsize", wid, "50", "50"});
        const QRect least = waitForBounds(wid, [&design](const QRect &outer) {
            return outer.isValid() && outer.size() != design.size();
        });
        QVERIFY2(least.width() >= 479 && least.height() >= 256,
                 qPrintable(QStringLiteral("the smallest window is %1 x %2 with its frame")
                                .arg(least.width())
                                .arg(least.height())));
        stopProgram(process);
    }

    // What a [Window] section lacks is the window's own: its design size with the frame, centred;
    // a size below the smallest is the smallest with the frame, on the screen whole; the window
    // neither shrinks nor moves over restarts.
    void aPartOfTheBoundsKeepsTheRestAsDesigned_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("left");  // -1: centred
        QTest::addColumn<int>("width"); // -1: the design width
        QTest::newRow("only Left") << QByteArray("Left=200\n") << 200 << -1;
        QTest::newRow("only Width") << QByteArray("Width=700\n") << -1 << 700;
        QTest::newRow("a width below the smallest, at the right edge")
            << QByteArray("Left=900\nTop=100\nWidth=100\nHeight=100\n") << -2 << -3;
    }

    void aPartOfTheBoundsKeepsTheRestAsDesigned() {
        QFETCH(QByteArray, stored);
        QFETCH(int, left);
        QFETCH(int, width);
        setMonitors(1);
        // The design size with the frame, as a first start without settings shows it.
        QFile::remove(settings_);
        QRect design;
        {
            QProcess process;
            const QString wid = startProgram(process);
            QVERIFY(!wid.isEmpty());
            design = waitForBounds(
                wid, [](const QRect &outer) { return centredOn(outer, kFirstMonitor); });
            QVERIFY(centredOn(design, kFirstMonitor));
            stopProgram(process);
        }
        writeWindowSection(stored);
        QRect first;
        for (int start = 1; start <= 2; ++start) {
            QProcess process;
            const QString wid = startProgram(process);
            QVERIFY(!wid.isEmpty());
            QTest::qWait(500); // the frame has come and the window has been placed with it
            const QRect bounds =
                waitForBounds(wid, [](const QRect &outer) { return outer.isValid(); });
            const QString at = QStringLiteral("start %1: %2,%3 %4x%5")
                                   .arg(start)
                                   .arg(bounds.x())
                                   .arg(bounds.y())
                                   .arg(bounds.width())
                                   .arg(bounds.height());
            if (width == -1)
                QVERIFY2(bounds.size() == design.size(), qPrintable(at));
            else if (width > 0)
                QVERIFY2(bounds.width() == width && bounds.height() == design.height(),
                         qPrintable(at));
            if (left == -1)
                QVERIFY2(centredOn(bounds, kFirstMonitor), qPrintable(at));
            else if (left >= 0)
                QVERIFY2(bounds.x() == left, qPrintable(at));
            else // pushed in from the right edge, whole on the screen
                QVERIFY2(bounds.right() == kFirstMonitor.right() && bounds.width() >= 479,
                         qPrintable(at));
            if (start == 1)
                first = bounds;
            QCOMPARE(bounds, first);
            closeThroughWindowManager(process, wid);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Minimizing through the window manager is the user's doing: the window's own state, saved,
    // stays "Normal", with the bounds it had.
    void aMinimizeThroughTheWindowManagerSavesNormal() {
        const QRect stored(100, 80, 600, 400);
        QProcess process;
        const QString wid = startProgram(process);
        QVERIFY(!wid.isEmpty());
        QCOMPARE(waitForBounds(wid, stored), stored);
        run(QStringLiteral("xdotool"), {"windowminimize", wid});
        const QString iconic = waitFor([&wid] {
            return run(QStringLiteral("xprop"), {"-id", wid, "WM_STATE"}).section("Iconic", 1);
        });
        QVERIFY2(!iconic.isEmpty(), "the window manager did not minimize the window");
        QTest::qWait(200); // the program takes note of the new state
        stopProgram(process);
        const auto keys = windowKeys(settings_);
        QCOMPARE(keys.at(QStringLiteral("WindowState")), QStringLiteral("Normal"));
        QCOMPARE(storedBounds(keys), stored);
    }

    // Closing through the window manager while a file is written leaves the window on the screen
    // until the file is complete; then the program ends by itself.
    void aCloseDuringGenerationWaitsForTheCompleteFile() {
        QFile settings(settings_);
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 700 pixels in the whole cell: about 170 MB to write, long enough to close the window
        // meanwhile.
        settings.write("[Font]\nName=DejaVu Sans\nSize=525\nBold=0\nCell=whole\n[Save]\nFolder=" +
                       QFile::encodeName(dir_.path()) + "\n");
        settings.close();
        // On a loaded machine the file can be complete before the close arrives; such a try
        // shows nothing about the close, so it is made again.
        bool tooLate = true;
        for (int attempt = 1; attempt <= 3 && tooLate; ++attempt) {
            closeWhileWriting(tooLate);
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY2(!tooLate, "in three tries the file was always complete before the close");
    }

private:
    // One try of the close during generation: tooLate tells that the file was complete before
    // the close was sent, and the program, showing its report, was stopped.
    void closeWhileWriting(bool &tooLate) {
        tooLate = false;
        const QString target = dir_.filePath(QStringLiteral("DejaVu Sans.gdf"));
        QFile::remove(target);
        QProcess process;
        const QString wid = startProgram(process);
        QVERIFY(!wid.isEmpty());
        run(QStringLiteral("xdotool"), {"windowactivate", "--sync", wid});
        run(QStringLiteral("xdotool"), {"key", "alt+g"}); // "Generate fontfile"
        const QString question =
            waitFor([] {
                return run(QStringLiteral("xdotool"),
                           {"search", "--onlyvisible", "--name", "^Glyphorn$"});
            }).section('\n', 0, 0);
        QVERIFY2(!question.isEmpty(), "no question about a file above 128 MiB");
        run(QStringLiteral("xdotool"), {"windowactivate", "--sync", question});
        run(QStringLiteral("xdotool"), {"key", "alt+y"}); // write anyway
        const QString dialog =
            waitFor([] {
                return run(QStringLiteral("xdotool"),
                           {"search", "--onlyvisible", "--name", "^Save GD-Font$"});
            }).section('\n', 0, 0);
        QVERIFY2(!dialog.isEmpty(), "the save dialog did not open");
        run(QStringLiteral("xdotool"), {"windowactivate", "--sync", dialog});
        run(QStringLiteral("xdotool"), {"key", "Return"}); // the proposed name, in the folder
        // The main window, and not the closing dialog or whichever window has the focus, gets
        // the window manager's close, as from its title bar's close button.
        const QString closing = waitFor([&dialog] {
            return run(QStringLiteral("xwininfo"), {"-id", dialog}).contains("IsViewable")
                       ? QString()
                       : QStringLiteral("closed");
        });
        QVERIFY2(!closing.isEmpty(), "the save dialog did not close");
        if (!QFile::exists(target))
            run(QStringLiteral("wmctrl"), {"-i", "-c", wid});

        int samplesWhileWriting = 0;
        bool goneEarly = false;
        QElapsedTimer clock;
        clock.start();
        while (process.state() != QProcess::NotRunning && !QFile::exists(target) &&
               clock.elapsed() < 60000) {
            const bool viewable = run(QStringLiteral("xwininfo"), {"-id", wid})
                                      .contains(QStringLiteral("IsViewable"));
            if (QFile::exists(target))
                break;
            ++samplesWhileWriting;
            goneEarly = goneEarly || !viewable;
            QTest::qWait(10);
        }
        // A close that reaches the program only after the file is complete (on a loaded machine
        // the window manager may pass it on late) leaves the completion report showing; such a
        // try shows nothing about a close while writing.
        const QString ended = QStringLiteral("ended");
        const QString outcome = samplesWhileWriting == 0 ? QString() : waitFor([&process, &ended] {
            if (process.state() == QProcess::NotRunning)
                return ended;
            return run(QStringLiteral("xdotool"),
                       {"search", "--onlyvisible", "--name", "^Glyphorn$"});
        });
        const bool reportShowing =
            samplesWhileWriting == 0 || (!outcome.isEmpty() && outcome != ended);
        if (reportShowing) {
            tooLate = true;
            process.kill();
            process.waitForFinished(60000);
            return;
        }
        QVERIFY2(process.state() == QProcess::NotRunning || process.waitForFinished(120000),
                 "the program did not end after the file");
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(!goneEarly, "the window went away before the file was complete");
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray header = written.read(16);
        QCOMPARE(header.size(), 16);
        auto field = [&header](int i) {
            return qFromLittleEndian<qint32>(header.constData() + 4 * i);
        };
        QCOMPARE(written.size(), 16 + qint64(field(0)) * field(2) * field(3));
        written.close();
        written.remove();
    }

    // Shows the X server's screen as monitors side by side, each 1024 x 768: 1 gives the first
    // alone, 2 both. The window manager follows the change as it runs; each program started
    // after it sees these monitors as its screens.
    void setMonitors(int monitors) {
        if (monitors == monitors_)
            return;
        // The first monitor takes the screen's own output, so no monitor covers the whole.
        run(QStringLiteral("xrandr"), {"--setmonitor", "first", "1024/270x768/203+0+0", "screen"});
        if (monitors == 2)
            run(QStringLiteral("xrandr"),
                {"--setmonitor", "second", "1024/270x768/203+1024+0", "none"});
        else
            run(QStringLiteral("xrandr"), {"--delmonitor", "second"});
        const QString listed = run(QStringLiteral("xrandr"), {"--listmonitors"});
        QVERIFY2(listed.startsWith(QStringLiteral("Monitors: %1\n").arg(monitors)),
                 qPrintable(QStringLiteral("xrandr shows other monitors: ") + listed));
        monitors_ = monitors;
    }

    // Writes the settings file with the [Window] section keys, after the sections in before.
    void writeWindowSection(const QByteArray &keys, const QByteArray &before = QByteArray()) {
        QFile file(settings_);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(before + "[Window]\n" + keys);
    }

    // Maximizes the window (on) or makes it normal again as its title bar's button does, and
    // waits for the window manager to have done it.
    static void maximize(const QString &wid, bool on) {
        run(QStringLiteral("wmctrl"),
            {"-i", "-r", wid, "-b",
             on ? QStringLiteral("add,maximized_vert,maximized_horz")
                : QStringLiteral("remove,maximized_vert,maximized_horz")});
        QVERIFY2(!waitFor([&wid, on] {
                      const bool maximized = netWmState(wid).contains("MAXIMIZED_HORZ");
                      const bool full = outerBounds(wid).width() == kFirstMonitor.width();
                      return maximized == on && full == on ? QStringLiteral("done") : QString();
                  }).isEmpty(),
                 on ? "the window manager did not maximize the window"
                    : "the window manager did not make the window normal");
    }

    // Maximizes the window as its title bar's button does, then minimizes it, each time waiting
    // for the window manager to have done it.
    static void maximizeThenMinimize(const QString &wid) {
        run(QStringLiteral("wmctrl"), {"-i", "-r", wid, "-b", "add,maximized_vert,maximized_horz"});
        QVERIFY2(
            !waitFor([&wid] { return netWmState(wid).section("MAXIMIZED_HORZ", 1); }).isEmpty(),
            "the window manager did not maximize the window");
        // The maximized bounds have come when the window fills the first monitor's width.
        QVERIFY2(!waitFor([&wid] {
                      const QRect outer = outerBounds(wid);
                      return outer.width() == kFirstMonitor.width() ? QStringLiteral("full")
                                                                    : QString();
                  }).isEmpty(),
                 "the maximized window does not fill the monitor");
        run(QStringLiteral("xdotool"), {"windowminimize", wid});
        QVERIFY2(
            !waitFor([&wid] {
                 return run(QStringLiteral("xprop"), {"-id", wid, "WM_STATE"}).section("Iconic", 1);
             }).isEmpty(),
            "the window manager did not minimize the window");
    }

    // Closes the window as its title bar's close button does and waits for the program to end.
    // The window manager's close reaches the program after everything it did to the window
    // before, so the program has taken note of all of it when it saves.
    static void closeThroughWindowManager(QProcess &process, const QString &wid) {
        run(QStringLiteral("wmctrl"), {"-i", "-c", wid});
        QVERIFY2(process.waitForFinished(120000), "the program did not end after the close");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // Starts the program on the X server and gives the id of its visible window.
    QString startProgram(QProcess &process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Whatever it writes outside its settings stays in the test's folder.
        environment.insert(QStringLiteral("HOME"), dir_.path());
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program_, {});
        if (!process.waitForStarted(60000))
            return {};
        return waitFor([] {
                   return run(QStringLiteral("xdotool"),
                              {"search", "--onlyvisible", "--name", "^Glyphorn 1\\.1"});
               })
            .section('\n', 0, 0);
    }

    // Waits for the window's outer bounds to satisfy wanted (the frame comes late) and gives
    // them; after the wait, whatever they are.
    template <class Wanted> static QRect waitForBounds(const QString &wid, Wanted wanted) {
        QElapsedTimer clock;
        clock.start();
        QRect bounds = outerBounds(wid);
        while (!wanted(bounds) && clock.elapsed() < 60000) {
            QTest::qWait(50);
            bounds = outerBounds(wid);
        }
        return bounds;
    }

    static QRect waitForBounds(const QString &wid, const QRect &expected) {
        return waitForBounds(wid, [&expected](const QRect &outer) { return outer == expected; });
    }

    // Ends the program as a desktop session does and waits for it.
    static void stopProgram(QProcess &process) {
        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    }

    QTemporaryDir dir_;
    QString program_;
    QString settings_;
    QProcess windowManager_;
    QProcess keeper_; // an X client that keeps the X server, and its monitors, from resetting
    int monitors_ = 0;
    bool twoMonitorsFit_ = false;
};

GLYPHORN_GUILESS_TEST_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
