// What every glyphorn-cli command shares: the program name, file names as the bytes the system
// gave, quoting, printing to standard output and writing PNG pictures safely.
#pragma once

#include "png_image.h"
#include "safe_file.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace cli {

// The program name that starts every message and usage line.
inline constexpr char kProgram[] = "glyphorn-cli";

// Returns the arguments as text: UTF-8 where they are, and each byte that is not part of UTF-8
// kept as the lone surrogate U+DC80 + (byte - 0x80), so that fileName gives the bytes back.
QStringList argumentsFromBytes(int argc, char *argv[]);

// Returns the bytes of a file name taken from the arguments, exactly as the system gave them.
std::string fileName(const QString &argument);

// Returns s in double quotes, as UTF-8, for messages; bytes of a file name that are not UTF-8
// show as \xNN.
std::string quoted(const QString &s);

// Writes text to standard output as UTF-8, without adding a newline.
void printOut(const QString &text);

// Returns image encoded as PNG, complete on disk beside path but not yet in its place; throws
// Failure when it cannot be encoded or written.
fileio::PendingFile preparePng(const std::string &path, const PngImage &image);

// Puts prepared outputs in place, all or none; throws Failure naming the file that failed.
void commitOutputs(const std::vector<fileio::PendingFile *> &outputs);

} // namespace cli
