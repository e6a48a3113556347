// The real program, started headless next to a prepared settings file and ended by SIGTERM as a
// desktop session ends it, saves its settings on the way out.
#include "tests/root_config_watch.h"
#include "tests/test_files.h"
#include "tests/test_fonts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns a file descriptor and closes it when dropped.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Waits up to timeoutMs for an inotify event on watcher; returns false when none came.
bool waitForEvent(int watcher, int timeoutMs) {
    pollfd request{watcher, POLLIN, 0};
    return ::poll(&request, 1, timeoutMs) == 1;
}

// Starts program in process; as root it runs as nobody, for whom folder permissions hold.
void startAsUser(QProcess &process, const QString &program) {
    if (::geteuid() == 0) {
        // The test fonts' setup lies in the build folder, which nobody may not be able to read
        // (root's home): nobody's program runs on the machine's fonts, which the settings it
        // keeps do not depend on.
        QProcessEnvironment environment = process.processEnvironment();
        if (environment.isEmpty())
            environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("FONTCONFIG_FILE"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                       QStringLiteral("--clear-groups"), program});
    } else {
        process.start(program, {});
    }
}

// Waits up to timeoutMs until process pid catches SIGTERM (its handler is installed).
bool waitForCaughtSigterm(pid_t pid, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.startsWith("SigCgt:") &&
                    (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1)
                    return true;
        QTest::qWait(20);
    }
    return false;
}

// Starts program off-screen in process with arguments, with FONTCONFIG_FILE set to fontConfig
// when that is not empty.
void startOffscreen(QProcess &process, const QString &program, const QStringList &arguments,
                    const QString &fontConfig = QString()) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!fontConfig.isEmpty())
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

// Copies the program into dir, a portable copy that keeps its settings beside itself, with a
// settings file there that names DejaVu Serif; returns the copy's path, or an empty string.
QString portableCopyWithSettings(const QTemporaryDir &dir) {
    const QString program = dir.filePath(QStringLiteral("glyphorn"));
    if (!QFile::copy(QStringLiteral(GLYPHORN_EXE), program) ||
        !writeFile(dir.filePath(QStringLiteral("settings.ini")), "[Font]\nName=DejaVu Serif\n"))
        return QString();
    return program;
}

// Sends SIGTERM to process and waits up to timeoutMs for it to end; kills it and returns false
// when it does not.
bool endsOnSigterm(QProcess &process, int timeoutMs) {
    ::kill(pid_t(process.processId()), SIGTERM);
    if (process.waitForFinished(timeoutMs))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace

class SettingsEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void sigtermSavesTheLoadedSettings() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("glyphorn"));
        QVERIFY(QFile::copy(QStringLiteral(GLYPHORN_EXE), program));
        const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(writeFile(settingsPath, "; kept as written\n"
                                        "[Font]\n"
                                        "Name=DejaVu Serif\n"
                                        "Size=14\n"
                                        "Bold=0\n"
                                        "\n"
                                        "[Window]\n"
                                        "Left=30\n"
                                        "Top=40\n"
                                        "Width=600\n"
                                        "Height=400\n"
                                        "\n"
                                        "[Other]\n"
                                        "Key=Value\n"));

        // The program is up once it reads the file at its first activation; a signal from then
        // on is handled after the loading.
        Descriptor watcher{::inotify_init1(IN_CLOEXEC)};
        QVERIFY(watcher.fd >= 0);
        QVERIFY(::inotify_add_watch(watcher.fd, QFile::encodeName(settingsPath).constData(),
                                    IN_OPEN) >= 0);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, {});
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const bool up = waitForEvent(watcher.fd, 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never read its settings file");

        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        QCOMPARE(readAll(settingsPath),
                 QByteArray("; kept as written\n"
                            "[Font]\n"
                            "Name=DejaVu Serif\n"
                            "Size=14\n"
                            "Bold=0\n"
                            "Italic=0\n"
                            "Underline=0\n"
                            "Strikeout=0\n"
                            "Color=-16777208\n"
                            "Charset=1\n"
                            "File=\n"
                            "Encoding=\n"
                            "Smooth=0\n"
                            "Cell=even\n"
                            "CellWidth=0\n"
                            "Codes=32-255\n"
                            "Style=\n"
                            "Hinting=best\n"
                            "Threshold=0\n"
                            "\n"
                            "[Window]\n"
                            "Left=30\n"
                            "Top=40\n"
                            "Width=600\n"
                            "Height=400\n"
                            "WindowState=Normal\n"
                            "NormalLeft=30\n"
                            "NormalTop=40\n"
                            "NormalWidth=600\n"
                            "NormalHeight=400\n"
                            "\n"
                            "[Other]\n"
                            "Key=Value\n"
                            "[Preview]\n"
                            "Zoom=1\n"
                            "Grid=1\n"
                            "Sample=The quick brown fox jumps over the lazy dog "
                            "0123456789\n"
                            "ZoomOut=\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("glyphorn"), QStringLiteral("settings.ini")}));
    }

    // Where the real program keeps its settings. An installed copy (the program in <prefix>/bin,
    // its menu entry in <prefix>/share/applications, as an install lays them out) writes the
    // user's own file, even when run by someone who may write the bin folder (root, or the owner
    // of the prefix), and nothing beside itself; without a home it keeps nothing and writes
    // nothing anywhere. A portable copy in a folder its user cannot write falls back to the user's
    // folder unless the folder already holds a settings.ini; as root, such a copy runs as nobody,
    // for whom folder permissions hold.
    void whereTheRealProgramKeepsItsSettings_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("locked");       // the program's folder not writable by its user
        QTest::addColumn<bool>("besideBefore"); // a settings.ini beside the program at the start
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("kept"); // "user", "beside" or "nowhere"
        QTest::newRow("installed, its bin folder writable")
            << true << false << false << true << "user";
        QTest::newRow("installed, a settings.ini left beside it is not used")
            << true << false << true << true << "user";
        QTest::newRow("installed, no home: nothing kept, nothing written")
            << true << false << false << false << "nowhere";
        QTest::newRow("portable in a locked folder") << false << true << false << true << "user";
        QTest::newRow("portable in a locked folder that holds a settings.ini")
            << false << true << true << true << "beside";
    }

    void whereTheRealProgramKeepsItsSettings() {
        QFETCH(bool, installed);
        QFETCH(bool, locked);
        QFETCH(bool, besideBefore);
        QFETCH(bool, home);
        QFETCH(QString, kept);
        const bool asNobody = locked && ::geteuid() == 0;
        if (asNobody && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv (util-linux) is needed to run the program as another user");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir top(dir.path());
        QVERIFY(top.mkpath(QStringLiteral("bin")) && top.mkpath(QStringLiteral("home")));
        const QString program = top.filePath(QStringLiteral("bin/glyphorn"));
        QVERIFY(QFile::copy(QStringLiteral(GLYPHORN_EXE), program));
        if (installed) {
            QVERIFY(top.mkpath(QStringLiteral("share/applications")));
            QVERIFY(
                QFile::copy(QStringLiteral(GLYPHORN_MENU_ENTRY),
                            top.filePath(QStringLiteral("share/applications/glyphorn.desktop"))));
        }
        const QString besideFile = top.filePath(QStringLiteral("bin/settings.ini"));
        const QByteArray besideText = "[Font]\nSize=14\n";
        if (besideBefore) {
            QVERIFY(writeFile(besideFile, besideText));
            QVERIFY(QFile::setPermissions(besideFile,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther));
        }
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFileDevice::WriteOwner));
        if (locked)
            QVERIFY(QFile::setPermissions(top.filePath(QStringLiteral("bin")), readOnly));
        QVERIFY(
            QFile::setPermissions(top.filePath(QStringLiteral("home")),
                                  readOnly | QFileDevice::WriteOwner | QFileDevice::WriteOther));
        RootConfigWatch rootConfig;

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR")); // root's, which nobody may not use
        // The libraries' caches and data (fontconfig's, Qt's) go elsewhere: the home folder
        // then shows exactly what the program kept there.
        for (const char *variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            environment.insert(QLatin1String(variable), top.filePath(QStringLiteral("elsewhere")));
        if (home)
            environment.insert(QStringLiteral("HOME"), top.filePath(QStringLiteral("home")));
        else
            environment.remove(QStringLiteral("HOME"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(top.filePath(QStringLiteral("home")));
        if (asNobody)
            startAsUser(process, program);
        else
            process.start(program, {});
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        // Once SIGTERM is caught, a signal closes the program as a user would: load, then save.
        const bool up = waitForCaughtSigterm(pid_t(process.processId()), 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never started to watch for SIGTERM");
        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        QVERIFY(process.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY(QFile::setPermissions(top.filePath(QStringLiteral("bin")),
                                      readOnly | QFileDevice::WriteOwner));
        QVERIFY2(!rootConfig.undo(),
                 "the program wrote its settings at the root of the file system");

        const QString userSettings =
            top.filePath(QStringLiteral("home/.config/Glyphorn/settings.ini"));
        QCOMPARE(QFile::exists(userSettings), kept == "user");
        QCOMPARE(QDir(top.filePath(QStringLiteral("bin"))).entryList(QDir::Files | QDir::Hidden),
                 besideBefore ? (QStringList{"glyphorn", "settings.ini"})
                              : QStringList{"glyphorn"});
        QCOMPARE(QDir(top.filePath(QStringLiteral("home")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 kept == "user" ? QStringList{".config"} : QStringList());
        QVERIFY2(!errors.contains(QStringLiteral("Cannot write")), qPrintable(errors));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        if (kept == "nowhere")
            return;
        const QString savedPath = kept == "beside" ? besideFile : userSettings;
        const QByteArray text = readAll(savedPath);
        QVERIFY2(!text.isEmpty(), qPrintable(savedPath));
        // The file beside the program is read and kept; beside an installed copy it is not read.
        QVERIFY2(text.startsWith(kept == "beside" ? "[Font]\nSize=14\nName=MS Sans Serif\n"
                                                  : "[Font]\nName=MS Sans Serif\nSize=10\n"),
                 text);
        QVERIFY(text.contains("\n[Window]\nLeft="));
        if (besideBefore && kept != "beside") {
            QCOMPARE(readAll(besideFile), besideText);
        }
    }

    // A pipe given as the file to open (a font or a .gdf) is never opened, so the program does
    // not wait on it: it reports the pipe, and SIGTERM still ends it with the settings saved.
    void aPipeGivenAtStartIsNeverOpened_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("a font file") << "f.ttf";
        QTest::newRow("a GD font") << "f.gdf";
    }

    void aPipeGivenAtStartIsNeverOpened() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = portableCopyWithSettings(dir);
        QVERIFY(!program.isEmpty());
        const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        const QString pipe = dir.filePath(name);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);

        Descriptor settingsWatch{::inotify_init1(IN_CLOEXEC)};
        Descriptor pipeWatch{::inotify_init1(IN_CLOEXEC)};
        QVERIFY(settingsWatch.fd >= 0 && pipeWatch.fd >= 0);
        QVERIFY(::inotify_add_watch(settingsWatch.fd, QFile::encodeName(settingsPath).constData(),
                                    IN_OPEN) >= 0);
        QVERIFY(::inotify_add_watch(pipeWatch.fd, QFile::encodeName(pipe).constData(), IN_OPEN) >=
                0);

        QProcess process;
        process.setWorkingDirectory(dir.path());
        startOffscreen(process, program, {pipe});
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const bool up = waitForEvent(settingsWatch.fd, 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never read its settings file");
        // The file given is opened right after the settings are loaded.
        const bool opened = waitForEvent(pipeWatch.fd, 2000);

        const bool ended = endsOnSigterm(process, 20000);
        QVERIFY2(!opened, "the program opened the pipe");
        QVERIFY2(ended, "the program did not end: it waits on the pipe");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray text = readAll(settingsPath);
        QVERIFY2(text.startsWith("[Font]\nName=DejaVu Serif\n") && text.contains("\n[Window]\n"),
                 text);
    }

    // A font configuration that is a pipe or a device never reaches fontconfig, which would wait
    // on it for ever: the window starts with the default configuration, says why on standard
    // error, and SIGTERM ends it with its settings saved.
    void aFontConfigurationThatIsNoRegularFileIsNotWaitedOn_data() {
        QTest::addColumn<QString>("config"); // empty: a FIFO in the program's folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("a FIFO") << "" << "it is a named pipe (FIFO), not a regular file";
        QTest::newRow("a device") << "/dev/zero" << "it is a character device, not a regular file";
    }

    void aFontConfigurationThatIsNoRegularFileIsNotWaitedOn() {
        QFETCH(QString, config);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = portableCopyWithSettings(dir);
        QVERIFY(!program.isEmpty());
        const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        if (config.isEmpty()) {
            config = dir.filePath(QStringLiteral("fonts.conf"));
            QCOMPARE(::mkfifo(QFile::encodeName(config).constData(), 0644), 0);
        }
        Descriptor settingsWatch{::inotify_init1(IN_CLOEXEC)};
        QVERIFY(settingsWatch.fd >= 0);
        QVERIFY(::inotify_add_watch(settingsWatch.fd, QFile::encodeName(settingsPath).constData(),
                                    IN_OPEN) >= 0);

        QProcess process;
        startOffscreen(process, program, {}, config);
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const bool up = waitForEvent(settingsWatch.fd, 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never read its settings file: it waits on the configuration");
        QVERIFY2(endsOnSigterm(process, 20000), "the program did not end");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("glyphorn: FONTCONFIG_FILE: Cannot read \"") +
                                 config + "\": " + reason +
                                 ". The default font configuration is used."),
                 qPrintable(errors));
        QVERIFY(readAll(settingsPath).contains("\n[Window]\n"));
    }

    // A desktop session ending the program must not wait behind a message box: a settings file
    // that cannot be written is reported on standard error and the program ends.
    void sigtermWithUnwritableSettingsEndsWithAMessageOnStderr() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("glyphorn"));
        QVERIFY(QFile::copy(QStringLiteral(GLYPHORN_EXE), program));
        const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(QDir().mkpath(settingsPath)); // a folder of that name, which is never opened

        QProcess process;
        startOffscreen(process, program, {});
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const bool up = waitForCaughtSigterm(pid_t(process.processId()), 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never started to watch for SIGTERM");

        QVERIFY2(endsOnSigterm(process, 10000),
                 "the program did not end: it waits for someone to answer");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(
            errors.contains(QStringLiteral("glyphorn: Cannot write \"") + settingsPath + "\": "),
            qPrintable(errors));
    }

    // A copy installed in a folder the user cannot write, with a settings.ini the user may write:
    // the safe replacement finds no room for a temporary file, so the file is rewritten in place
    // and the settings are kept. Run as nobody when the test runs as root, which writes anywhere.
    void aWritableSettingsFileInALockedFolderIsKept() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ReadOther |
                                                      QFile::ExeOther));
        const QString folder = dir.filePath(QStringLiteral("app"));
        QVERIFY(QDir().mkdir(folder));
        const QString program = folder + QStringLiteral("/glyphorn");
        QVERIFY(QFile::copy(QStringLiteral(GLYPHORN_EXE), program));
        const QString settingsPath = folder + QStringLiteral("/settings.ini");
        QVERIFY(writeFile(settingsPath, "[Font]\nName=DejaVu Serif\nSize=14\nBold=0\n"));
        const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner |
                                            QFile::ReadGroup | QFile::WriteGroup |
                                            QFile::ReadOther | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(settingsPath, everyone));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));

        Descriptor watcher{::inotify_init1(IN_CLOEXEC)};
        QVERIFY(watcher.fd >= 0);
        QVERIFY(::inotify_add_watch(watcher.fd, QFile::encodeName(settingsPath).constData(),
                                    IN_OPEN) >= 0);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR")); // root's, which nobody may not use
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        startAsUser(process, program);
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const bool up = waitForEvent(watcher.fd, 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never read its settings file");
        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        const bool ended = process.waitForFinished(60000);
        if (!ended)
            process.kill(); // an error box waits for an answer: the save failed
        QVERIFY2(ended, "the program did not end: the save failed");
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const QByteArray text = readAll(settingsPath);
        QVERIFY2(text.startsWith("[Font]\nName=DejaVu Serif\nSize=14\nBold=0\nItalic=0\n"),
                 text.constData());
        QVERIFY2(text.contains("[Window]\n") && text.contains("WindowState=Normal\n"),
                 text.constData());
        QCOMPARE(QFileInfo(settingsPath).permissions() & everyone, everyone);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("glyphorn"), QStringLiteral("settings.ini")}));
    }
};

GLYPHORN_GUILESS_TEST_MAIN(SettingsEndToEndTest)
#include "settings_e2e_test.moc"
