// What every glyphorn-cli command shares: the program name, the read limit, quoting, printing to
// standard output and writing PNG pictures safely.
#pragma once

#include "gd_font_reader.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QImage;
class QSaveFile;

namespace cli {

// The program name that starts every message and usage line.
inline constexpr char kProgram[] = "glyphorn-cli";

// The largest file info and sample read, in bytes: the biggest file GD can load, plus one byte so
// that a file with trailing bytes is still read and diagnosed.
inline constexpr std::uint64_t kReadLimit = kGdHeaderBytes + kGdMaxDataBytes + 1;

// Returns s in double quotes, as UTF-8, for messages.
std::string quoted(const QString &s);

// Writes text to standard output as UTF-8, without adding a newline.
void printOut(const QString &text);

// Returns a QSaveFile for path that holds image as PNG; nothing appears under path until
// commitPng is called. Throws Failure when the file cannot be created or written.
std::unique_ptr<QSaveFile> stagePng(const QString &path, const QImage &image);

// Moves a file staged by stagePng into place; throws Failure when that fails.
void commitPng(QSaveFile &file);

} // namespace cli
