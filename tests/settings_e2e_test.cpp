// The real program, started headless next to a prepared settings file and ended by SIGTERM as a
// desktop session ends it, saves its settings on the way out.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <poll.h>
#include <sys/inotify.h>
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
        QFile prepared(settingsPath);
        QVERIFY(prepared.open(QIODevice::WriteOnly));
        prepared.write("; kept as written\n"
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
                       "Key=Value\n");
        prepared.close();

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

        QFile saved(settingsPath);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("; kept as written\n"
                                             "[Font]\n"
                                             "Name=DejaVu Serif\n"
                                             "Size=14\n"
                                             "Bold=0\n"
                                             "Italic=0\n"
                                             "Underline=0\n"
                                             "Strikeout=0\n"
                                             "Color=-16777208\n"
                                             "Charset=1\n"
                                             "\n"
                                             "[Window]\n"
                                             "Left=30\n"
                                             "Top=40\n"
                                             "Width=600\n"
                                             "Height=400\n"
                                             "WindowState=Normal\n"
                                             "\n"
                                             "[Other]\n"
                                             "Key=Value\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("glyphorn"), QStringLiteral("settings.ini")}));
    }

    // A desktop session ending the program must not wait behind a message box: a settings file
    // that cannot be written is reported on standard error and the program ends.
    void sigtermWithUnwritableSettingsEndsWithAMessageOnStderr() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("glyphorn"));
        QVERIFY(QFile::copy(QStringLiteral(GLYPHORN_EXE), program));
        const QString settingsPath = dir.filePath(QStringLiteral("settings.ini"));
        QVERIFY(QDir().mkpath(settingsPath)); // a folder of that name

        Descriptor watcher{::inotify_init1(IN_CLOEXEC)};
        QVERIFY(watcher.fd >= 0);
        QVERIFY(::inotify_add_watch(watcher.fd, QFile::encodeName(settingsPath).constData(),
                                    IN_OPEN) >= 0);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY2(process.waitForStarted(30000), qPrintable(process.errorString()));
        const bool up = waitForEvent(watcher.fd, 60000);
        if (!up)
            process.kill();
        QVERIFY2(up, "the program never looked at its settings file");

        QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
        const bool ended = process.waitForFinished(10000);
        if (!ended)
            process.kill();
        QVERIFY2(ended, "the program did not end: it waits for someone to answer");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("glyphorn: Cannot write to ") + settingsPath),
                 qPrintable(errors));
    }
};

QTEST_GUILESS_MAIN(SettingsEndToEndTest)
#include "settings_e2e_test.moc"
