// Reading files and comparing targets on POSIX systems: a reader that never opens a pipe or a
// device, the file a write to a name replaces, and the standard streams kept from being reused.
#include "fileio/safe_file.h"

#include "fileio/safe_file_posix.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fileio {

using posix::kindOf;
using posix::reason;

fs::path ResolveTarget(const fs::path &path) {
    std::error_code ec;
    fs::path current = fs::absolute(path, ec);
    if (ec)
        current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n < 0)
            return current;
        const fs::path next(std::string(link, static_cast<std::size_t>(n)));
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current;
}

bool SameTarget(const fs::path &a, const fs::path &b) {
    const fs::path ra = ResolveTarget(a), rb = ResolveTarget(b);
    struct stat sa{}, sb{};
    if (::stat(ra.c_str(), &sa) == 0 && ::stat(rb.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(ra, ea), cb = fs::weakly_canonical(rb, eb);
    return (ea ? ra.lexically_normal() : ca) == (eb ? rb.lexically_normal() : cb);
}

void ReserveStandardStreams() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // /dev/null opened the other way round: reads from standard input and writes to the
        // others still fail with EBADF. open returns the lowest free number, which is fd.
        const int reserved = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
        if (reserved >= 0 && reserved != fd)
            ::close(reserved);
    }
}

InputFile::InputFile(const fs::path &path) : path_(path) {
    const auto fail = [&path](const std::string &why) {
        return FileError(CannotReadMessage(path, why));
    };
    // A pipe or device is not even opened: opening one can block or act on the device. The
    // open is non-blocking too, for a file swapped for a pipe in between.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        throw fail(reason(errno));
    if (S_ISDIR(st.st_mode))
        throw fail(reason(EISDIR));
    if (!S_ISREG(st.st_mode))
        throw fail(std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fail(reason(errno));
    const int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (error != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw fail(error != 0 ? reason(error)
                   : S_ISDIR(st.st_mode)
                       ? reason(EISDIR)
                       : std::string("it is ") + kindOf(st.st_mode) + ", not a regular file");
    }
    // Reads wait for data again, as for any regular file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
    version_.Device = static_cast<std::uint64_t>(st.st_dev);
    version_.Index = static_cast<std::uint64_t>(st.st_ino);
    version_.Size = static_cast<std::uint64_t>(st.st_size);
#if defined(__APPLE__)
    version_.ChangedSeconds = st.st_ctimespec.tv_sec;
    version_.ChangedNanoseconds = st.st_ctimespec.tv_nsec;
#else
    // The inode's change time moves with every write, resize, link and rename.
    version_.ChangedSeconds = st.st_ctim.tv_sec;
    version_.ChangedNanoseconds = st.st_ctim.tv_nsec;
#endif
}

InputFile::~InputFile() {
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
}

std::size_t InputFile::Read(void *data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle_), data, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw FileError(CannotReadMessage(path_, reason(errno)));
    }
}

} // namespace fileio
