// A file that appears under its name only when it has been written completely.
#pragma once

#include <cstddef>
#include <string>

// Writes into a temporary file beside the target and renames it over the target on Commit, so
// an existing file of that name stays untouched until every byte is safely on disk. Without a
// Commit the temporary file is removed. Every failure throws GdFontError naming the target.
class AtomicFile {
public:
    explicit AtomicFile(const std::string &path);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Appends size bytes; a short write is an error.
    void Write(const void *data, std::size_t size);
    // Flushes the data to disk and replaces the target with it.
    void Commit();

    // Returns the target's absolute path.
    const std::string &Path() const { return path_; }

private:
    [[noreturn]] void fail(const std::string &what, int err) const;
    void discard() noexcept;

    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
};
