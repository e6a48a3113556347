// What every glyphorn-cli command shares: the program name, quoting, printing to standard output
// and writing PNG pictures safely.
#pragma once

#include "cli/cli_errors.h"
#include "cli/png_image.h"
#include "fileio/safe_file.h"

#include <new>
#include <string>

namespace cli {

// The program name that starts every message and usage line.
inline constexpr char kProgram[] = "glyphorn-cli";

// Returns what work() returns; when memory runs out in it, throws Failure saying so with what it
// was doing, doing in the infinitive with the files named: "convert \"f.ttf\" into \"f.gdf\"".
template <class Work> auto whileDoing(const std::string &doing, Work &&work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::bad_alloc &) {
        throw Failure("not enough memory to " + doing);
    }
}

// Returns s in double quotes for messages: s is an argument or file name, bytes as the system
// gave them; bytes that are not UTF-8 show as \xNN.
std::string quoted(const std::string &s);

// Returns the characters of text, UTF-8; a byte that is not part of UTF-8 becomes the lone
// surrogate U+DC00 + byte, a character no text has.
std::u32string characters(const std::string &text);

// Writes text, UTF-8, to standard output without adding a newline.
void printOut(const std::string &text);

// Throws UsageError when an output is one of inputs or two outputs are one file (links
// followed): the font would be replaced by its own conversion, or one file written twice.
void refuseClashes(const std::vector<fileio::NamedFile> &inputs,
                   const std::vector<fileio::NamedFile> &outputs);

// Returns image encoded as PNG, complete on disk beside path but not yet in its place; throws
// Failure when it cannot be encoded, fileio::FileError when it cannot be written.
fileio::PendingFile preparePng(const std::string &path, const PngImage &image);

// Prints report to standard output (nothing when quiet) and only once it got there puts outputs
// in place, all or none: a failure always means no output was put in place. Throws Failure when
// the report cannot be written (standard output closed or full) or an output cannot be placed.
void reportAndCommit(const std::string &report, bool quiet,
                     const std::vector<fileio::PendingFile *> &outputs);

} // namespace cli
