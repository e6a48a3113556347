#include "cli_support.h"

#include "cli_errors.h"

#include <QByteArray>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace cli {

std::string quoted(const QString &s) {
    return "\"" + s.toStdString() + "\"";
}

void printOut(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

std::unique_ptr<QSaveFile> stagePng(const QString &path, const QImage &image) {
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw Failure("Cannot create file " + quoted(path) + ". " +
                      file->errorString().toStdString());
    if (!image.save(file.get(), "PNG"))
        throw Failure("Cannot write file " + quoted(path) + ". " +
                      (file->error() != QFileDevice::NoError ? file->errorString().toStdString()
                                                             : std::string("PNG encoding failed")));
    return file;
}

void commitPng(QSaveFile &file) {
    if (!file.commit())
        throw Failure("Cannot write file " + quoted(file.fileName()) + ". " +
                      file.errorString().toStdString());
}

} // namespace cli
