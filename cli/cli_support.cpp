#include "cli_support.h"

#include "cli_errors.h"

#include <QByteArray>

#include <cstdio>
#include <string_view>

namespace cli {
namespace {

constexpr char16_t kEscapedByteBase = 0xDC00; // a lone low surrogate marks a raw byte

bool isEscapedByte(QChar c) {
    return c.unicode() >= kEscapedByteBase + 0x80 && c.unicode() <= kEscapedByteBase + 0xFF;
}

} // namespace

QStringList argumentsFromBytes(int argc, char *argv[]) {
    QStringList arguments;
    for (int a = 0; a < argc; ++a) {
        const std::string_view bytes(argv[a]);
        QString text;
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t length = fileio::Utf8SequenceLength(bytes.substr(i));
            if (length > 0) {
                text += QString::fromUtf8(bytes.data() + i, static_cast<qsizetype>(length));
                i += length;
            } else {
                text += QChar(
                    static_cast<char16_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[i])));
                ++i;
            }
        }
        arguments << text;
    }
    return arguments;
}

std::string fileName(const QString &argument) {
    std::string bytes;
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        bytes += QStringView(argument).mid(runStart, end - runStart).toUtf8().toStdString();
    };
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (!isEscapedByte(argument[i]))
            continue;
        flushRun(i);
        bytes += static_cast<char>(argument[i].unicode() - kEscapedByteBase);
        runStart = i + 1;
    }
    flushRun(argument.size());
    return bytes;
}

std::string quoted(const QString &s) {
    return "\"" + fileio::DisplayName(fileName(s)) + "\"";
}

void printOut(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

fileio::PendingFile preparePng(const std::string &path, const PngImage &image) {
    std::string png;
    try {
        png = encodePng(image);
    } catch (const PngError &e) {
        throw Failure("Cannot write \"" + fileio::DisplayName(path) +
                      "\": the picture could not be encoded as PNG (" + e.what() + ").");
    }
    try {
        fileio::PendingFile file(path);
        file.Write(png.data(), png.size());
        file.Finish();
        return file;
    } catch (const fileio::FileError &e) {
        throw Failure(e.what());
    }
}

void commitOutputs(const std::vector<fileio::PendingFile *> &outputs) {
    try {
        fileio::CommitTogether(outputs);
    } catch (const fileio::FileError &e) {
        throw Failure(e.what());
    }
}

} // namespace cli
