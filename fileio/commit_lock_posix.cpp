// Putting a set of outputs in place on POSIX systems without interruption: their folders are
// locked against other writers, and the signals that end a program wait until the set is placed.
#include "fileio/safe_file_platform.h"

#include "fileio/safe_file_posix.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fileio::platform {

void removeAbandonedFiles(const fs::path &folder) noexcept {
    posix::removeAbandonedTemporaryFiles(folder);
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

} // namespace fileio::platform
