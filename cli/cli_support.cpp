/*
 * Decodes and quotes text for messages, and gets a command's output files ready before any of them
 * is put in place. The steps run in order: refuseClashes before anything is written, preparePng
 * for a picture, reportAndCommit last. That last step takes pointers, so the caller keeps the
 * pending files alive until it returns.
 */
#include "cli/cli_support.h"

#include "cli/cli_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace cli {

std::u32string characters(const std::string &text) {
    // Masks for the lead byte, indexed by sequence length: E2 82 AC has length 3, so c goes 0x2,
    // 0x82, 0x20AC.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    std::u32string out;
    const std::string_view bytes(text);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = fileio::Utf8SequenceLength(bytes.substr(i));
        // Only one byte is consumed, so decoding resumes at the very next one; a stray FF becomes
        // U+DCFF.
        if (length == 0) {
            out += static_cast<char32_t>(0xDC00 + static_cast<unsigned char>(bytes[i++]));
            continue;
        }
        char32_t c = static_cast<unsigned char>(bytes[i]) & kLeadBits[length];
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        out += c;
        i += length;
    }
    return out;
}

std::string quoted(const std::string &s) {
    return "\"" + fileio::DisplayName(s) + "\"";
}

void printOut(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void refuseClashes(const std::vector<fileio::NamedFile> &inputs,
                   const std::vector<fileio::NamedFile> &outputs) {
    if (const std::optional<fileio::FileClash> clash = fileio::FindFileClash(inputs, outputs))
        throw UsageError(fileio::FileClashMessage(*clash) + "; nothing was written");
}

fileio::PendingFile preparePng(const std::string &path, const PngImage &image) {
    std::string png;
    try {
        png = encodePng(image);
    } catch (const PngError &e) {
        throw Failure(fileio::CannotWriteMessage(
            path, std::string("the picture could not be encoded as PNG (") + e.what() + ")"));
    }
    fileio::PendingFile file(path);
    file.Write(png.data(), png.size());
    file.Finish();
    return file;
}

void reportAndCommit(const std::string &report, bool quiet,
                     const std::vector<fileio::PendingFile *> &outputs) {
    if (!quiet) {
        printOut(report);
        // Keeps an older error out of the message. ferror also catches a write that failed inside
        // printOut, which ignores fwrite's result.
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw Failure("Cannot write to standard output: " +
                          std::string(errno != 0 ? std::strerror(errno) : "write error") +
                          ". Nothing was written.");
    }
    fileio::CommitTogether(outputs);
}

} // namespace cli
