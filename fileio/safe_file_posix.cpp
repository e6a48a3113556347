// The safe writer on POSIX systems. New contents go to an unnamed temporary file (O_TMPFILE)
// where Linux and the file system allow it, so even a killed process leaves nothing behind;
// elsewhere to a hidden file with a short random name, which the signal handler of the command
// line removes, and which a later write into the same folder removes once its writer is gone.
#include "fileio/safe_file.h"

#include "fileio/safe_file_platform.h"
#include "fileio/safe_file_posix.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fileio {
namespace {

using posix::kindOf;
using posix::reason;

// Gives the unnamed file open as fd the name name, through its /proc entry proc; returns false
// with errno set when it cannot.
bool linkUnnamed(int fd, const std::string &proc, const std::string &name) {
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
#ifdef AT_EMPTY_PATH
    // Without /proc, linking the descriptor itself needs CAP_DAC_READ_SEARCH.
    if (errno == ENOENT)
        return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
#else
    (void)fd;
#endif
    return false;
}

bool writeAll(int fd, const char *p, std::size_t size, int &error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

struct PendingFile::State {
    fs::path given;  // as the caller named it, for messages
    fs::path target; // the file that is replaced
    fs::path folder;
    bool hadTarget = false;
    struct stat old{};
    bool inPlace = false; // rewriting the target itself
    std::string inPlaceData;
    int fd = -1;          // the temporary file, or the target when rewriting in place
    std::string gathered; // small writes to the temporary file, not yet written
    bool unnamed = false; // the temporary file has no name yet
    std::string tempName; // its name once it has one
    int tempSlot = -1;
    std::string backupName; // the target's old contents during CommitTogether
    bool finished = false;
    bool placed = false;

    [[noreturn]] void fail(int error) const { fail(reason(error)); }
    [[noreturn]] void fail(const std::string &why) const {
        throw FileError(CannotWriteMessage(given, why));
    }

    void dropTempName() noexcept {
        if (!tempName.empty())
            ::unlink(tempName.c_str());
        tempName.clear();
        posix::unregisterName(tempSlot);
        tempSlot = -1;
    }

    ~State() {
        if (fd >= 0)
            ::close(fd);
        if (!placed)
            dropTempName();
        if (!backupName.empty())
            ::unlink(backupName.c_str());
    }
};

// Opens the temporary file of s in its target's folder, locked as its writer's; returns 0 or the
// error number. New files are created with 0666 and the umask takes its share, as for any new
// file. Throws when no random name can be drawn.
static int openTemporary(PendingFile::State &s) {
#ifdef O_TMPFILE
    s.fd = ::open(s.folder.c_str(), O_WRONLY | O_CLOEXEC | O_TMPFILE, 0666);
    if (s.fd >= 0) {
        // Unnamed until it is put in place, when it gets a name for a moment: the lock holds it
        // then too.
        posix::markAsOwned(s.fd);
        s.unnamed = true;
        return 0;
    }
    // Older kernels and some file systems lack unnamed files; any other error is the folder's,
    // which a named file would meet too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
#endif
    // A hidden file then, which a writer killed before it could remove it leaves behind: what
    // such writers left in this folder goes first.
    posix::removeAbandonedTemporaryFiles(s.folder);
    std::string why;
    const int error = posix::createNamedTemporary(s.folder, s.fd, s.tempName, s.tempSlot, why);
    if (!why.empty())
        s.fail(why);
    return error;
}

namespace {

// Small writes are gathered into one system call of up to this many bytes: a .gdf arrives a
// glyph at a time, a few hundred bytes at small sizes, and each call costs more than the copy.
constexpr std::size_t kGatherBytes = 64 * 1024;

// Writes the gathered bytes of s to its temporary file.
void writeGathered(PendingFile::State &s) {
    int error = 0;
    if (!writeAll(s.fd, s.gathered.data(), s.gathered.size(), error))
        s.fail(error);
    s.gathered.clear();
}

} // namespace

PendingFile::PendingFile(const fs::path &path, WhenFolderIsLocked locked)
    : state_(std::make_unique<State>()) {
    State &s = *state_;
    s.given = path;
    if (path.empty())
        s.fail("the name is empty");
    if (!path.has_filename())
        s.fail(reason(EISDIR));
    s.target = ResolveTarget(path);
    s.folder = s.target.parent_path();
    if (::lstat(s.target.c_str(), &s.old) == 0) {
        if (S_ISDIR(s.old.st_mode))
            s.fail(EISDIR);
        if (S_ISLNK(s.old.st_mode))
            s.fail(ELOOP); // a chain of links that does not end
        if (!S_ISREG(s.old.st_mode))
            s.fail(std::string("it is ") + kindOf(s.old.st_mode) + ", not a regular file");
        s.hadTarget = true;
    } else if (errno != ENOENT) {
        s.fail(errno);
    }

    if (const int error = openTemporary(s); error != 0) {
        const bool lockedFolder = error == EACCES || error == EPERM || error == EROFS;
        if (!(lockedFolder && locked == WhenFolderIsLocked::RewriteInPlace && s.hadTarget))
            s.fail(error);
        // The folder takes no new file, but the file itself may still be writable.
        s.fd = ::open(s.target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st{};
        if (s.fd < 0 || ::fstat(s.fd, &st) != 0 || !S_ISREG(st.st_mode))
            s.fail(s.fd < 0 ? errno : error);
        s.inPlace = true;
        return;
    }

    if (s.hadTarget) {
        // Root replacing another user's file keeps that user as its owner; chown comes first
        // because it clears the set-user-ID bits that fchmod then restores.
        if (::geteuid() == 0 && ::fchown(s.fd, s.old.st_uid, s.old.st_gid) != 0)
            s.fail(errno);
        if (::fchmod(s.fd, s.old.st_mode & 07777) != 0)
            s.fail(errno);
    }
}

PendingFile::~PendingFile() = default;
PendingFile::PendingFile(PendingFile &&other) noexcept = default;

void PendingFile::Write(const void *data, std::size_t size) {
    State &s = *state_;
    if (s.finished)
        s.fail("the file was already finished");
    if (s.inPlace) {
        s.inPlaceData.append(static_cast<const char *>(data), size);
        return;
    }
    const bool small = size < kGatherBytes / 4;
    if (!small || s.gathered.size() + size > kGatherBytes)
        writeGathered(s);
    if (small) {
        if (s.gathered.capacity() < kGatherBytes)
            s.gathered.reserve(kGatherBytes);
        s.gathered.append(static_cast<const char *>(data), size);
        return;
    }
    int error = 0;
    if (!writeAll(s.fd, static_cast<const char *>(data), size, error))
        s.fail(error);
}

namespace {

// Returns a new random name in the folder of s, for a backup or an unnamed file's moment with a
// name.
std::string drawName(const PendingFile::State &s) {
    std::string name;
    if (std::string why = posix::randomName(name); !why.empty())
        s.fail(why);
    return (s.folder / name).string();
}

} // namespace

namespace platform {

const fs::path &givenPath(const PendingFile::State &s) {
    return s.given;
}

void finish(PendingFile::State &s) {
    if (s.finished)
        return;
    if (!s.inPlace) {
        writeGathered(s);
        // fsync reports write errors the kernel found after write() returned, close the rest.
        if (::fsync(s.fd) != 0)
            s.fail(errno);
    }
    s.finished = true;
}

const fs::path &targetFolder(const PendingFile::State &s) {
    return s.folder;
}

void backUp(PendingFile::State &s) {
    if (s.inPlace)
        return;
    // The target is looked at again now: another program may have created or removed it since
    // the output was prepared, and restore must give back what is there now. A target that is
    // not there needs no backup, and no link is tried: some file systems (the web page's
    // in-memory one) refuse links altogether.
    struct stat st{};
    if (::lstat(s.target.c_str(), &st) != 0 && errno == ENOENT) {
        s.hadTarget = false;
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = drawName(s);
        if (::link(s.target.c_str(), name.c_str()) == 0) {
            s.backupName = name;
            s.hadTarget = true;
            return;
        }
        if (errno == ENOENT) {
            s.hadTarget = false;
            return;
        }
        if (errno != EEXIST)
            s.fail(errno);
    }
    s.fail(EEXIST);
}

void place(PendingFile::State &s) {
    if (s.inPlace) {
        int error = 0;
        if (!writeAll(s.fd, s.inPlaceData.data(), s.inPlaceData.size(), error))
            s.fail(error);
        if (::ftruncate(s.fd, static_cast<off_t>(s.inPlaceData.size())) != 0 || ::fsync(s.fd) != 0)
            s.fail(errno);
    } else {
        if (s.unnamed) {
            // An unnamed file gets a name only now, and for the moment the rename takes.
            const std::string proc = "/proc/self/fd/" + std::to_string(s.fd);
            for (int attempt = 0; s.tempName.empty() && attempt < 100; ++attempt) {
                const std::string name = drawName(s);
                s.tempSlot = posix::registerName(name);
                if (linkUnnamed(s.fd, proc, name)) {
                    s.tempName = name;
                    break;
                }
                const int error = errno;
                posix::unregisterName(s.tempSlot);
                s.tempSlot = -1;
                if (error != EEXIST)
                    s.fail(error);
            }
        }
        if (s.tempName.empty())
            s.fail(EEXIST);
        if (::rename(s.tempName.c_str(), s.target.c_str()) != 0)
            s.fail(errno);
        s.tempName.clear();
        posix::unregisterName(s.tempSlot);
        s.tempSlot = -1;
    }
    const int fd = std::exchange(s.fd, -1);
    if (::close(fd) != 0 && !s.inPlace)
        s.fail(errno);
    s.placed = true;
}

void restore(PendingFile::State &s) noexcept {
    if (s.inPlace)
        return; // a rewritten file cannot be taken back
    if (!s.backupName.empty()) {
        if (::rename(s.backupName.c_str(), s.target.c_str()) == 0)
            s.backupName.clear();
    } else if (!s.hadTarget) {
        ::unlink(s.target.c_str());
    }
}

void settle(PendingFile::State &s) {
    if (!s.backupName.empty())
        ::unlink(s.backupName.c_str());
    s.backupName.clear();
    // The rename is durable only once the folder is.
    const int dir = ::open(s.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        s.fail(errno);
    const int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    // Some file systems cannot sync a folder; the file itself is on disk already.
    if (error != 0 && error != EINVAL && error != EROFS)
        s.fail(error);
}

} // namespace platform

} // namespace fileio
