// What the tests of the safe writer share: a temporary folder, whole-file reading and writing
// without the writer under test, and a snapshot of a folder tree. Portable C++ only.
#pragma once

#include "fileio/safe_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>

namespace fileio_test {

// A new empty folder in the system's temporary folder, removed with everything in it.
class Folder {
public:
    Folder() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = base / ("fileio_test." + std::to_string(random()));
            if (std::filesystem::create_directory(path_))
                return;
        }
        ADD_FAILURE() << "no temporary folder could be made in " << base;
    }
    ~Folder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path &name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

// Returns true when the reader opens path: a regular file (or a link to one) this process may
// read. The reader opens it without waiting, so a pipe with no writer answers at once.
inline bool isReadableFile(const std::filesystem::path &path) {
    try {
        const fileio::InputFile file(path);
        return true;
    } catch (const fileio::FileError &) {
        return false;
    }
}

// Every entry of a folder tree with its type and, for regular files, contents: what "nothing else
// changed" compares.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path &folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (status.type() == fs::file_type::regular)
            what += ":" + readFile(entry.path());
        else if (status.type() == fs::file_type::symlink)
            what += "->" + fs::read_symlink(entry.path()).string();
        entries[entry.path().lexically_relative(folder).string()] = what;
    }
    return entries;
}

// Returns the message of the FileError action throws, or "no error".
inline std::string errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const fileio::FileError &e) {
        return e.what();
    }
    return "no error";
}

inline void writeSafely(const std::filesystem::path &path, const std::string &bytes) {
    fileio::WriteFileSafely(path, bytes);
}

} // namespace fileio_test
