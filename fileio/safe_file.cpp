// The parts of the safe writer and reader that are the same on every platform.
#include "fileio/safe_file.h"

#include "fileio/safe_file_platform.h"

#include <cstdio>

namespace fileio {

std::size_t Utf8SequenceLength(std::string_view bytes) {
    const auto c = static_cast<unsigned char>(bytes[0]);
    // The leading bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A
    // continuation byte such as 0x80 matches no case and gives 0.
    const std::size_t length = c < 0x80         ? 1
                               : (c >> 5) == 6  ? 2
                               : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4
                                                : 0;
    // A sequence cut off by the end of bytes counts as malformed, which also keeps the loop below
    // within bounds.
    if (length == 0 || length > bytes.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80)
            return 0;
    if (length > 1) {
        // Overlong forms, surrogates and code points above U+10FFFF are not UTF-8 either.
        const auto c1 = static_cast<unsigned char>(bytes[1]);
        // These lead bytes pass the bit tests above, so they need ranges of their own: ED A0 would
        // start a surrogate (U+D800), F4 90 would be U+110000, and F5 to F7 lie wholly above the
        // limit.
        if (c == 0xC0 || c == 0xC1 || (c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) ||
            (c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90))
            return 0;
    }
    return length;
}

std::string DisplayName(const std::filesystem::path &path) {
    const std::string bytes = path.u8string();
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(std::string_view(bytes).substr(i));
        if (length > 0) {
            shown.append(bytes, i, length);
            i += length;
        } else {
            // Room for the backslash, the x, two digits and the terminating null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[i]));
            shown += escaped;
            // Skips only the bad byte, so that what follows is judged afresh: E2 41 is shown as
            // \xE2 and then A.
            ++i;
        }
    }
    return shown;
}

std::optional<FileClash> FindFileClash(const std::vector<NamedFile> &inputs,
                                       const std::vector<NamedFile> &outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (const NamedFile &input : inputs)
            if (SameTarget(outputs[i].Path, input.Path))
                return FileClash{outputs[i], input, true};
        // Comparing with earlier outputs only tests each pair once. The earlier one is returned as
        // Output, so the message names the two in the caller's order.
        for (std::size_t k = 0; k < i; ++k)
            if (SameTarget(outputs[i].Path, outputs[k].Path))
                return FileClash{outputs[k], outputs[i], false};
    }
    return std::nullopt;
}

std::string FileClashMessage(const FileClash &clash) {
    const auto named = [](const NamedFile &file) {
        return file.Role + " \"" + DisplayName(file.Path) + "\"";
    };
    if (clash.OtherIsInput)
        return named(clash.Output) + " names the font file being read, " + named(clash.Other);
    return named(clash.Output) + " and " + named(clash.Other) + " name the same file";
}

std::string CannotWriteMessage(const std::filesystem::path &path, const std::string &reason) {
    return "Cannot write \"" + DisplayName(path) + "\": " + reason + ".";
}

std::string CannotReadMessage(const std::filesystem::path &path, const std::string &reason) {
    return "Cannot read \"" + DisplayName(path) + "\": " + reason + ".";
}

void PendingFile::Finish() {
    platform::finish(*state_);
}

void PendingFile::Commit() {
    CommitTogether({this});
}

const std::filesystem::path &PendingFile::Path() const {
    return platform::givenPath(*state_);
}

void CommitTogether(const std::vector<PendingFile *> &files) {
    std::vector<std::filesystem::path> folders;
    // Every file is finished before any target is touched, so an error in finishing one throws
    // while all targets are still as they were.
    for (PendingFile *file : files) {
        platform::finish(*file->state_);
        folders.push_back(platform::targetFolder(*file->state_));
    }
    const bool several = files.size() > 1;
    // A set keeps backups under hidden names while it is put in place; a writer killed then left
    // its own, which go first (while the folders are not locked yet, which the cleanup needs).
    if (several)
        for (const std::filesystem::path &folder : folders)
            platform::removeAbandonedFiles(folder);
    // Taken before signals are held, so that a program waiting for its turn can still be ended.
    const platform::CommitLock lock(folders);
    // Declared after the lock and therefore released before it; both last until the files are
    // settled or the earlier ones restored.
    const platform::SignalHold hold;
    std::size_t placed = 0;
    try {
        for (; placed < files.size(); ++placed) {
            // A lone file needs no backup: when it fails, nothing was replaced.
            if (several)
                platform::backUp(*files[placed]->state_);
            platform::place(*files[placed]->state_);
        }
    } catch (...) {
        // placed is the index of the file that failed, so only those before it are undone, the
        // latest first: if files[2] fails, files[1] and then files[0] are restored. For a lone
        // file the loop does nothing.
        while (placed-- > 0)
            platform::restore(*files[placed]->state_);
        throw;
    }
    // Reached only when every file is in place, because until then a later failure may still need
    // restore for the earlier ones.
    for (PendingFile *file : files)
        platform::settle(*file->state_);
}

void WriteFileSafely(const std::filesystem::path &path, const std::string &bytes,
                     WhenFolderIsLocked locked) {
    PendingFile file(path, locked);
    file.Write(bytes);
    file.Commit();
}

void InputFile::ReadExactly(void *data, std::size_t size) {
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        // Read may return fewer bytes than asked for, so the loop goes on from where it stopped; 0
        // while bytes are still wanted means the end of the file. A size of 0 reads nothing.
        const std::size_t n = Read(p, size);
        if (n == 0)
            throw FileError(CannotReadMessage(path_, "the file ended sooner than expected"));
        p += n;
        size -= n;
    }
}

std::string InputFile::ReadAll(std::uint64_t maxBytes) {
    // Checked before the string is allocated, so an oversized file costs no memory; a file of
    // exactly maxBytes is accepted.
    if (Size() > maxBytes)
        throw FileError(
            CannotReadMessage(path_, "it is larger than " + std::to_string(maxBytes) + " bytes"));
    // The size is the one taken at opening: bytes added since are left out, while a file that has
    // shrunk makes ReadExactly throw.
    std::string bytes(static_cast<std::size_t>(Size()), '\0');
    ReadExactly(bytes.data(), bytes.size());
    return bytes;
}

std::string ReadWholeFile(const std::filesystem::path &path, std::uint64_t maxBytes) {
    InputFile file(path);
    return file.ReadAll(maxBytes);
}

} // namespace fileio
