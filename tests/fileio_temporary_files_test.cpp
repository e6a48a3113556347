// The safe writer's named temporary files, on a file system without unnamed ones (made so here by
// failing O_TMPFILE, as a FUSE mount does): the signal handler removes them, a later writer
// removes those of writers that were killed, and their names stay random when getrandom fails.
#include "tests/fileio_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fileio::PendingFile;
using fileio_test::errorOf;
using fileio_test::Folder;
using fileio_test::readFile;
using fileio_test::writeFile;

namespace {

// While set, opening an unnamed file fails as on a file system that has none.
std::atomic<bool> noUnnamedFiles{false};
// While set, getrandom fails as under a seccomp filter or on a kernel without it.
std::atomic<bool> noGetrandom{false};
// While set, /dev/urandom cannot be opened, as in a chroot without /dev.
std::atomic<bool> noRandomDevice{false};

} // namespace

// This program's own open and getrandom come before the C library's, so the safe writer linked
// into it calls these.
extern "C" int open(const char *path, int flags, ...) {
    using Open = int (*)(const char *, int, ...);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned));
        va_end(arguments);
    }
    if (noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (noRandomDevice && std::strcmp(path, "/dev/urandom") == 0) {
        errno = ENOENT;
        return -1;
    }
    return real(path, flags, mode);
}

extern "C" ssize_t getrandom(void *buffer, size_t size, unsigned flags) {
    using Getrandom = ssize_t (*)(void *, size_t, unsigned);
    static const auto real = reinterpret_cast<Getrandom>(::dlsym(RTLD_NEXT, "getrandom"));
    if (noGetrandom) {
        errno = ENOSYS;
        return -1;
    }
    return real(buffer, size, flags);
}

namespace {

// Sets flag for as long as it lives.
class Set {
public:
    explicit Set(std::atomic<bool> &flag) : flag_(flag) { flag_ = true; }
    ~Set() { flag_ = false; }
    Set(const Set &) = delete;
    Set &operator=(const Set &) = delete;

private:
    std::atomic<bool> &flag_;
};

// Returns the names in folder that start as the writer's temporary files do.
std::set<std::string> temporaryNames(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".glyphorn-", 0) == 0)
            names.insert(name);
    }
    return names;
}

// Starts a writer of path in a child process that is killed (SIGKILL, which no handler sees)
// once its temporary file holds data; returns when it is gone.
void abandonWrite(const fs::path &path) {
    const pid_t child = ::fork();
    if (child == 0) {
        PendingFile file(path);
        file.Write("half a font");
        file.Finish();
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

TEST(TemporaryFiles, TheSignalHandlerRemovesNamedOnes) {
    Folder folder;
    writeFile(folder / "a.gdf", "old");
    const Set named(noUnnamedFiles);
    PendingFile a(folder / "a.gdf"), b(folder / "b.png");
    a.Write("new");
    ASSERT_EQ(temporaryNames(folder.path()).size(), 2u);
    fileio::RemoveTemporaryFilesFromSignalHandler();
    EXPECT_TRUE(temporaryNames(folder.path()).empty());
    EXPECT_EQ(readFile(folder / "a.gdf"), "old");
}

// A writer killed with SIGKILL leaves its named temporary file; the next writer into that folder
// removes it, but never the file of a writer still at work, a file of another shape, nor
// anything while a writer is putting its outputs in place there (its backups carry no lock).
TEST(TemporaryFiles, AWriteRemovesThoseOfKilledWritersOnly) {
    Folder folder;
    const Set named(noUnnamedFiles);
    PendingFile live(folder / "live.gdf");
    live.Write("still being written");
    const std::set<std::string> liveName = temporaryNames(folder.path());
    ASSERT_EQ(liveName.size(), 1u);
    writeFile(folder / ".glyphorn-settings.ini", "not ours");
    writeFile(folder / ".glyphorn-abc", "not ours either");
    fs::create_symlink("live.gdf", folder / ".glyphorn-zzzzzzzz");
    abandonWrite(folder / "killed.gdf");
    ASSERT_EQ(temporaryNames(folder.path()).size(), 5u);

    {
        // Another writer holding the folder's lock: nothing is touched.
        const int dir = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(dir, LOCK_EX), 0);
        PendingFile during(folder / "during.gdf");
        EXPECT_EQ(temporaryNames(folder.path()).size(), 6u);
        ::close(dir);
    }
    fileio::WriteFileSafely(folder / "next.gdf", "next");
    std::set<std::string> left = temporaryNames(folder.path());
    EXPECT_EQ(left, (std::set<std::string>{*liveName.begin(), ".glyphorn-settings.ini",
                                           ".glyphorn-abc", ".glyphorn-zzzzzzzz"}));
    live.Commit();
    EXPECT_EQ(readFile(folder / "live.gdf"), "still being written");
    EXPECT_EQ(readFile(folder / "next.gdf"), "next");
    EXPECT_FALSE(fs::exists(folder / "killed.gdf"));
}

// A writer killed while it puts a set in place leaves the backup of a target it replaced: a second
// name of the old file. The next set put in place in that folder removes it, also where the
// temporary files themselves are unnamed.
TEST(TemporaryFiles, ASetPutInPlaceRemovesTheBackupsOfAKilledOne) {
    Folder folder;
    writeFile(folder / "a.c", "old source");
    fs::create_hard_link(folder / "a.c", folder / ".glyphorn-bbbbbbbb");
    PendingFile source(folder / "a.c"), header(folder / "a.h");
    source.Write("new source");
    header.Write("new header");
    fileio::CommitTogether({&source, &header});
    EXPECT_TRUE(temporaryNames(folder.path()).empty());
    EXPECT_EQ(readFile(folder / "a.c"), "new source");
    EXPECT_EQ(readFile(folder / "a.h"), "new header");
}

// Without getrandom the names come from /dev/urandom, so outputs pending at once never share one;
// with neither the write fails, naming both errors, and leaves nothing.
TEST(TemporaryFiles, NamesStayRandomWithoutGetrandom) {
    const std::string noSys = std::strerror(ENOSYS), noEnt = std::strerror(ENOENT);
    const struct {
        const char *name;
        bool unnamedFiles, randomDevice;
    } cases[] = {
        {"named temporary files", false, true},
        {"unnamed files named when put in place", true, true},
        {"no randomness at all, named files", false, false},
        {"no randomness at all, unnamed files", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        writeFile(folder / "a.gdf", "old a");
        noUnnamedFiles = !c.unnamedFiles;
        noRandomDevice = !c.randomDevice;
        const Set failing(noGetrandom);
        std::optional<PendingFile> a, b;
        const std::string message = errorOf([&] {
            a.emplace(folder / "a.gdf");
            b.emplace(folder / "b.gdf");
            a->Write("new a");
            b->Write("new b");
            if (!c.unnamedFiles) {
                const std::set<std::string> names = temporaryNames(folder.path());
                EXPECT_EQ(names.size(), 2u);
                EXPECT_EQ(names.count(".glyphorn-aaaaaaaa"), 0u);
            }
            fileio::CommitTogether({&*a, &*b});
        });
        a.reset();
        b.reset();
        noUnnamedFiles = false;
        noRandomDevice = false;
        if (c.randomDevice) {
            EXPECT_EQ(message, "no error");
            EXPECT_EQ(readFile(folder / "a.gdf"), "new a");
            EXPECT_EQ(readFile(folder / "b.gdf"), "new b");
        } else {
            EXPECT_EQ(message, "Cannot write \"" + (folder / "a.gdf").string() +
                                   "\": no random name for its temporary file: getrandom failed (" +
                                   noSys + ") and /dev/urandom cannot be read (" + noEnt + ").");
            EXPECT_EQ(readFile(folder / "a.gdf"), "old a");
            EXPECT_FALSE(fs::exists(folder / "b.gdf"));
        }
        EXPECT_TRUE(temporaryNames(folder.path()).empty());
    }
}

} // namespace
