/*
 * Creates a temporary file in the target's own folder, collects the data there and moves it over
 * the target in one step. Sharing the folder keeps both names on one file system, which rename
 * needs. Commit goes through fsync, close and rename in that order, and fd_ and tempPath_ record
 * what discard still has to clean up.
 */
#include "atomic_file.h"

#include "gd_font_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The mask can be read only by setting it, so it is put back at once. With a mask of 022 a new
// file gets 0666 & ~022 = 0644.
mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

AtomicFile::AtomicFile(const std::string &path) {
    std::error_code ec;
    fs::path target = fs::absolute(path, ec);
    if (ec)
        target = path;
    path_ = target.lexically_normal().string();
    if (target.filename().empty())
        fail("Cannot create file", EISDIR);
    const fs::path folder = target.parent_path();

    struct stat st {};
    if (::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        fail("Cannot create file", EISDIR);

    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = ::mkstemp(buffer.data());
    if (fd_ < 0)
        fail("Cannot create file", errno);
    tempPath_ = buffer.data();
    // A replaced file keeps its permissions; a new one gets the usual ones.
    const mode_t mode =
        ::stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    ::fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::Write(const void *data, std::size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno, so it is reported as a full disk.
        if (n <= 0)
            fail("Cannot write file", n < 0 ? errno : ENOSPC);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void AtomicFile::Commit() {
    if (::fsync(fd_) != 0)
        fail("Cannot write file", errno);
    const int fd = fd_;
    // Cleared before close, so that discard does not close the same descriptor again when close
    // fails.
    fd_ = -1;
    if (::close(fd) != 0)
        fail("Cannot write file", errno);
    if (::rename(tempPath_.c_str(), path_.c_str()) != 0)
        fail("Cannot create file", errno);
    tempPath_.clear();
}

void AtomicFile::fail(const std::string &what, int err) const {
    throw GdFontError(what + " \"" + path_ + "\". " + std::strerror(err));
}

void AtomicFile::discard() noexcept {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}
