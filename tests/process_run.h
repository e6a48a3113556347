// Running a program from a test and keeping what it printed.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// What a finished program printed and its exit code (-1 when it did not end normally).
struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program with arguments and environment env in folder (empty: the current one); a program
// that does not end normally within timeoutMs milliseconds fails the test.
inline RunResult runProgram(const QString &program, const QStringList &arguments,
                            const QProcessEnvironment &env, const QString &folder = {},
                            int timeoutMs = 240000) {
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    RunResult r;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "did not finish normally: " << program.toStdString() << " "
                      << arguments.join(QLatin1Char(' ')).toStdString();
        process.kill();
        process.waitForFinished();
        return r;
    }
    r.exitCode = process.exitCode();
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

// Returns the bytes of the file at path, or none when it cannot be read.
inline std::vector<std::uint8_t> fileBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}
