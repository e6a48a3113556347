// The temporary files the safe writer puts beside its targets on POSIX systems: random names,
// the slots the signal handler removes them from, the lock that says a writer is still alive, and
// the cleanup of those whose writers were killed before they could remove them.
#include "fileio/safe_file_posix.h"

#include "fileio/safe_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#else
#include <cstdlib>
#endif

namespace fileio::posix {
namespace {

// Named temporary files that a signal handler may have to remove: fixed slots, so that the
// handler touches no memory that is being allocated.
constexpr int kSlots = 16;
constexpr std::size_t kSlotBytes = PATH_MAX;
// A slot is free, being filled, or holding a complete name the handler may remove.
enum SlotState : int { kFree, kFilling, kReady };
char slotPaths[kSlots][kSlotBytes];
std::atomic<int> slotState[kSlots];

const char kPrefix[] = ".glyphorn-";
constexpr std::size_t kRandomLetters = 8;
const char kDigits[] = "abcdefghijklmnopqrstuvwxyz234567";

// Fills size bytes at random with the kernel's randomness; returns an empty string or why it
// could not.
std::string fillRandom(unsigned char *random, std::size_t size) {
#if defined(__linux__)
    std::size_t got = 0;
    int error = 0;
    while (got < size) {
        const ssize_t n = ::getrandom(random + got, size - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got == size)
        return {};
    // Without getrandom (an old kernel, a seccomp filter that refuses it) the kernel's device
    // gives the same bytes.
    const int fd = ::open("/dev/urandom", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    int deviceError = fd < 0 ? errno : 0;
    for (got = 0; fd >= 0 && got < size;) {
        const ssize_t n = ::read(fd, random + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            deviceError = n < 0 ? errno : EIO;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (fd >= 0)
        ::close(fd);
    if (got == size && deviceError == 0)
        return {};
    return "no random name for its temporary file: getrandom failed (" + reason(error) +
           ") and /dev/urandom cannot be read (" + reason(deviceError) + ")";
#elif defined(__EMSCRIPTEN__)
    // In a web page the bytes come from the browser's cryptographic random source; getentropy
    // takes at most 256 bytes at a time.
    for (std::size_t got = 0; got < size;) {
        const std::size_t piece = std::min<std::size_t>(size - got, 256);
        if (::getentropy(random + got, piece) != 0)
            return "no random name for its temporary file: getentropy failed (" + reason(errno) +
                   ")";
        got += piece;
    }
    return {};
#else
    // macOS and the BSDs have no getrandom; arc4random_buf draws from the same kernel source.
    ::arc4random_buf(random, size);
    return {};
#endif
}

} // namespace

std::string reason(int error) {
    return std::strerror(error);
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

std::string randomName(std::string &name) {
    unsigned char random[kRandomLetters] = {};
    if (std::string why = fillRandom(random, sizeof random); !why.empty())
        return why;
    name = kPrefix;
    for (unsigned char byte : random)
        name += kDigits[byte % 32];
    return {};
}

bool isTemporaryName(const std::string &name) {
    const std::size_t prefix = sizeof kPrefix - 1;
    if (name.size() != prefix + kRandomLetters || name.compare(0, prefix, kPrefix) != 0)
        return false;
    return name.find_first_not_of(kDigits, prefix) == std::string::npos;
}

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

int markAsOwned(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

int createNamedTemporary(const std::filesystem::path &folder, int &fd, std::string &name, int &slot,
                         std::string &why) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string base;
        why = randomName(base);
        if (!why.empty())
            return EIO;
        const std::string path = (folder / base).string();
        slot = registerName(path);
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_CREAT | O_EXCL, 0666);
        const int error = fd < 0 ? errno : 0;
        if (fd >= 0) {
            // A writer cleaning up may have taken the file for abandoned between the open and the
            // lock: then the name is gone or another file's, and a new one is drawn.
            struct stat mine{}, named{};
            const bool marked = markAsOwned(fd) == 0;
            if (!marked || (::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &named) == 0 &&
                            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)) {
                name = path;
                return 0;
            }
            ::close(fd);
            fd = -1;
        }
        unregisterName(slot);
        slot = -1;
        if (error != 0 && error != EEXIST)
            return error;
    }
    return EEXIST;
}

void removeAbandonedTemporaryFiles(const std::filesystem::path &folder) noexcept {
#ifdef __EMSCRIPTEN__
    // emscripten's flock grants every lock, so a live writer's file would look abandoned; its
    // files live in the page's memory and end with it, so none is ever left behind.
    (void)folder;
#else
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    // A writer putting its outputs in place holds this lock; its backups carry no lock of their
    // own, so they are only looked at while no one holds it.
    if (::flock(dir, LOCK_EX | LOCK_NB) != 0) {
        ::close(dir);
        return;
    }
    const int listing = ::dup(dir);
    DIR *entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!entries && listing >= 0)
        ::close(listing);
    while (const dirent *entry = entries ? ::readdir(entries) : nullptr) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const int fd =
            ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened{}, named{};
        // Nobody holds its lock: whoever wrote it is gone. The name is checked again so that only
        // the file that was locked is removed.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    if (entries)
        ::closedir(entries);
    ::close(dir);
#endif
}

} // namespace fileio::posix

namespace fileio {

void RemoveTemporaryFilesFromSignalHandler() noexcept {
    for (int i = 0; i < posix::kSlots; ++i)
        if (posix::slotState[i].load() == posix::kReady)
            ::unlink(posix::slotPaths[i]);
}

} // namespace fileio
