// The safe writer and reader on POSIX systems. New contents go to an unnamed temporary file
// (O_TMPFILE) where Linux and the file system allow it, so even a killed process leaves nothing
// behind; elsewhere to a hidden file with a short random name, which the signal handler of the
// command line removes.
#include "fileio/safe_file.h"

#include "fileio/safe_file_platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#else
#include <cstdlib>
#endif

namespace fs = std::filesystem;

namespace fileio {
namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// Named temporary files that a signal handler may have to remove: fixed slots, so that the
// handler touches no memory that is being allocated.
constexpr int kSlots = 16;
constexpr std::size_t kSlotBytes = PATH_MAX;
// A slot is free, being filled, or holding a complete name the handler may remove.
enum SlotState : int { kFree, kFilling, kReady };
char slotPaths[kSlots][kSlotBytes];
std::atomic<int> slotState[kSlots];

int registerName(const std::string &path) {
    if (path.size() >= kSlotBytes)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slotState[i].compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(slotPaths[i], path.c_str(), path.size() + 1);
        slotState[i].store(kReady);
        return i;
    }
    return -1;
}

void unregisterName(int slot) {
    if (slot >= 0)
        slotState[slot].store(kFree);
}

// Returns a short name no one can guess, for a temporary file beside the target: its length does
// not depend on the target's, so a target name of the longest legal length still works.
std::string randomName() {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz234567";
    unsigned char random[8] = {};
#if defined(__linux__)
    std::size_t got = 0;
    while (got < sizeof random) {
        const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        got += static_cast<std::size_t>(n);
    }
#elif defined(__EMSCRIPTEN__)
    // In a web page the bytes come from the browser's cryptographic random source; getentropy
    // fails only when asked for more than 256 bytes.
    (void)::getentropy(random, sizeof random);
#else
    // macOS and the BSDs have no getrandom; arc4random_buf draws from the same kernel source.
    ::arc4random_buf(random, sizeof random);
#endif
    std::string name = ".glyphorn-";
    for (unsigned char byte : random)
        name += digits[byte % 32];
    return name;
}

const char *kindOf(mode_t mode) {
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a named pipe (FIFO)";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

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
        unregisterName(tempSlot);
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

// Opens the temporary file of s in its target's folder; returns 0 or the error number. New files
// are created with 0666 and the umask takes its share, as for any new file.
static int openTemporary(PendingFile::State &s) {
    const int flags = O_WRONLY | O_CLOEXEC;
#ifdef O_TMPFILE
    s.fd = ::open(s.folder.c_str(), flags | O_TMPFILE, 0666);
    if (s.fd >= 0) {
        s.unnamed = true;
        return 0;
    }
    // Older kernels and some file systems lack unnamed files; any other error is the folder's,
    // which a named file would meet too.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return errno;
#endif
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = (s.folder / randomName()).string();
        s.tempSlot = registerName(name);
        s.fd = ::open(name.c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (s.fd >= 0) {
            s.tempName = name;
            return 0;
        }
        const int error = errno;
        unregisterName(s.tempSlot);
        s.tempSlot = -1;
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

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

void RemoveTemporaryFilesFromSignalHandler() noexcept {
    for (int i = 0; i < kSlots; ++i)
        if (slotState[i].load() == kReady)
            ::unlink(slotPaths[i]);
}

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
        const std::string name = (s.folder / randomName()).string();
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
                const std::string name = (s.folder / randomName()).string();
                s.tempSlot = registerName(name);
                if (linkUnnamed(s.fd, proc, name)) {
                    s.tempName = name;
                    break;
                }
                const int error = errno;
                unregisterName(s.tempSlot);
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
        unregisterName(s.tempSlot);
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

CommitLock::CommitLock(const std::vector<fs::path> &folders) {
    struct Held {
        dev_t dev;
        ino_t ino;
        int fd;
    };
    std::vector<Held> held;
    for (const fs::path &folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st{};
        if (fd < 0)
            continue;
        const bool known =
            ::fstat(fd, &st) != 0 || std::any_of(held.begin(), held.end(), [&](const Held &h) {
                return h.dev == st.st_dev && h.ino == st.st_ino;
            });
        if (known) {
            ::close(fd);
            continue;
        }
        held.push_back({st.st_dev, st.st_ino, fd});
    }
    // Always in the same order, so that two programs with the same folders never wait on each
    // other in a circle.
    std::sort(held.begin(), held.end(), [](const Held &a, const Held &b) {
        return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino;
    });
    for (const Held &h : held) {
        while (::flock(h.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        handles_.push_back(h.fd);
    }
}

CommitLock::~CommitLock() {
    for (const std::intptr_t fd : handles_)
        ::close(static_cast<int>(fd));
}

SignalHold::SignalHold() {
    static_assert(sizeof(sigset_t) <= sizeof saved_);
    sigset_t block;
    sigemptyset(&block);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&block, signal);
    pthread_sigmask(SIG_BLOCK, &block, reinterpret_cast<sigset_t *>(saved_));
}

SignalHold::~SignalHold() {
    pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t *>(saved_), nullptr);
}

} // namespace platform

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
    size_ = static_cast<std::uint64_t>(st.st_size);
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
