// The real program on a real X server with a real window manager (openbox), where the frame
// around the window is known only after the window is mapped: placement over restarts and the
// state a minimize through the window manager leaves behind.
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

QRect storedBounds(const std::map<QString, QString> &keys) {
    auto value = [&keys](const char *key) {
        const auto it = keys.find(QLatin1String(key));
        return it == keys.end() ? -1 : it->second.toInt();
    };
    return QRect(value("Left"), value("Top"), value("Width"), value("Height"));
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server: run under xvfb-run (scripts/install-deps.sh installs xvfb)");
        for (const char *tool : {"openbox", "xdotool", "xprop", "xwininfo"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QSKIP(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh "
                                                "installs openbox, xdotool and x11-utils)")
                                     .arg(QLatin1String(tool))));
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
            windowManager_.waitForFinished(5000);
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

    // Each start shows the window at the stored outer bounds and saves them unchanged, so the
    // window neither grows nor moves from one run to the next.
    void restartsKeepTheOuterBounds() {
        const QRect stored(100, 80, 600, 400);
        for (int start = 1; start <= 3; ++start) {
            QProcess process;
            const QString wid = startProgram(process);
            QVERIFY(!wid.isEmpty());
            const QRect shown = waitForBounds(wid, stored);
            stopProgram(process);
            QCOMPARE(shown, stored);
            QCOMPARE(storedBounds(windowKeys(settings_)), stored);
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
        // 700 pixels: about 170 MB to write, long enough to close the window meanwhile.
        settings.write("[Font]\nName=DejaVu Sans\nSize=525\nBold=0\n");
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
        // The main window, and not the closing dialog, must get openbox's Close.
        const QString active = waitFor([&wid] {
            run(QStringLiteral("xdotool"), {"windowactivate", wid});
            return run(QStringLiteral("xdotool"), {"getactivewindow"}).trimmed() ==
                           QString::number(wid.toULongLong())
                       ? QStringLiteral("active")
                       : QString();
        });
        QVERIFY2(!active.isEmpty(), "the main window did not become active again");
        if (!QFile::exists(target))
            run(QStringLiteral("xdotool"), {"key", "alt+F4"});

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
        if (samplesWhileWriting == 0) { // complete before the close: the report is showing
            tooLate = true;
            process.kill();
            process.waitForFinished(60000);
            return;
        }
        QVERIFY2(process.waitForFinished(120000), "the program did not end after the file");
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

    // Starts the program on the X server and gives the id of its visible window.
    QString startProgram(QProcess &process) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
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

    // Waits for the window's outer bounds to settle at expected (the frame comes late) and
    // gives them; after the wait, whatever they are.
    static QRect waitForBounds(const QString &wid, const QRect &expected) {
        QElapsedTimer clock;
        clock.start();
        QRect bounds = outerBounds(wid);
        while (bounds != expected && clock.elapsed() < 30000) {
            QTest::qWait(50);
            bounds = outerBounds(wid);
        }
        return bounds;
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
};

QTEST_GUILESS_MAIN(WindowManagerTest)
#include "window_manager_test.moc"
