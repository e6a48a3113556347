// The safe writer and the bounded reader on what only POSIX systems have: pipes, sockets and
// devices as targets, links, modes and owners, a full disk, and an fsync that fails.
#include "tests/fileio_test_support.h"
#include "tests/skip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
using fileio::PendingFile;
using fileio_test::errorOf;
using fileio_test::Folder;
using fileio_test::isReadableFile;
using fileio_test::readFile;
using fileio_test::snapshot;
using fileio_test::writeFile;
using fileio_test::writeSafely;

namespace {

// While set, fsync of a regular file fails with EIO: the kernel's report of a write that did not
// reach the disk, which only fsync gives.
std::atomic<bool> failFsyncOfFiles{false};
// While not 0, fsync of a folder fails with this error number.
std::atomic<int> failFsyncOfFolders{0};

} // namespace

// This program's own fsync comes before the C library's, so the safe writer linked into it calls
// this one.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st{};
    if (failFsyncOfFiles && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        errno = EIO;
        return -1;
    }
    if (failFsyncOfFolders != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = failFsyncOfFolders;
        return -1;
    }
    return real(fd);
}

namespace {

TEST(SafeWriter, RefusesTargetsThatAreNoRegularFileAndTouchesNothing) {
    Folder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (folder / "sock").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    fs::create_symlink(folder / "fifo", folder / "link-to-fifo");
    fs::create_symlink(folder / "loop-b", folder / "loop-a");
    fs::create_symlink(folder / "loop-a", folder / "loop-b");

    const struct {
        const char *name;
        fs::path target;
        std::string reason;
    } cases[] = {
        {"a FIFO", folder / "fifo", "it is a named pipe (FIFO), not a regular file"},
        {"a link to a FIFO", folder / "link-to-fifo",
         "it is a named pipe (FIFO), not a regular file"},
        {"a character device", folder / "null", "it is a character device, not a regular file"},
        {"a socket", folder / "sock", "it is a socket, not a regular file"},
        {"a loop of links", folder / "loop-a", "Too many levels of symbolic links"},
    };
    const auto before = snapshot(folder.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!root && c.target == folder / "null")
            continue; // only root may make a device node; every other case still runs
        EXPECT_EQ(errorOf([&] { writeSafely(c.target, "new"); }),
                  "Cannot write \"" + c.target.string() + "\": " + c.reason + ".");
        EXPECT_EQ(snapshot(folder.path()), before);
    }
    ::close(sock);
}

TEST(SafeWriter, FollowsLinksAndKeepsThem) {
    Folder folder;
    fs::create_directory(folder / "real");
    writeFile(folder / "real" / "font.gdf", "old");
    fs::create_symlink(folder / "real" / "font.gdf", folder / "link.gdf");
    fs::create_symlink("real/font.gdf", folder / "relative.gdf");
    fs::create_symlink(folder / "real" / "new.gdf", folder / "dangling.gdf");

    writeSafely(folder / "link.gdf", "through the link");
    EXPECT_TRUE(fs::is_symlink(folder / "link.gdf"));
    EXPECT_EQ(readFile(folder / "real" / "font.gdf"), "through the link");
    writeSafely(folder / "relative.gdf", "through the relative link");
    EXPECT_TRUE(fs::is_symlink(folder / "relative.gdf"));
    EXPECT_EQ(readFile(folder / "real" / "font.gdf"), "through the relative link");
    writeSafely(folder / "dangling.gdf", "created");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.gdf"));
    EXPECT_EQ(readFile(folder / "real" / "new.gdf"), "created");
    EXPECT_EQ(snapshot(folder / "real").size(), 2u); // no temporary file left anywhere
    EXPECT_EQ(snapshot(folder.path()).size(), 6u);
}

// New files get 0666 less the umask, replaced ones keep their mode, whichever output it is.
TEST(SafeWriter, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
    Folder folder;
    const mode_t previous = ::umask(027);
    writeSafely(folder / "new.gdf", "x");
    ::umask(previous);
    writeFile(folder / "old.gdf", "x");
    ASSERT_EQ(::chmod((folder / "old.gdf").c_str(), 0604), 0);
    writeSafely(folder / "old.gdf", "y");

    struct stat st{};
    ASSERT_EQ(::stat((folder / "new.gdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((folder / "old.gdf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(SafeWriter, RootReplacingAnotherUsersFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GLYPHORN_SKIP("only root can give a file to another user");
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    Folder folder;
    const fs::path target = folder / "theirs.gdf";
    writeFile(target, "old");
    ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    writeSafely(target, "new");
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nobody->pw_gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(target), "new");
}

// A small tmpfs gives a real full disk where root may mount one; elsewhere the file size limit
// stands in for it.
class FullDisk {
public:
    explicit FullDisk(const fs::path &folder) : folder_(folder) {
        fs::create_directory(folder_);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullDisk() {
        if (mounted_)
            ::umount(folder_.c_str());
    }
    bool mounted() const { return mounted_; }

private:
    fs::path folder_;
    bool mounted_ = false;
};

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit previous_{};
    void (*handler_)(int) = nullptr;
};

TEST(SafeWriter, AFullDiskIsAnErrorAndKeepsTheOldFile) {
    Folder folder;
    const FullDisk disk(folder / "full");
    const fs::path target = folder / "full" / "old.png";
    writeFile(target, "the old picture");
    const std::string big(disk.mounted() ? 200000 : 20000, 'x');
    std::string message;
    if (disk.mounted()) {
        message = errorOf([&] { writeSafely(target, big); });
    } else {
        const FileSizeLimit limit(10000);
        message = errorOf([&] { writeSafely(target, big); });
    }
    EXPECT_EQ(message.rfind("Cannot write \"" + target.string() + "\": ", 0), 0u) << message;
    EXPECT_EQ(readFile(target), "the old picture");
    EXPECT_EQ(snapshot(folder / "full").size(), 1u);
}

// A write error the kernel reports only at fsync (a failing disk, a full network share) must fail
// the output before it replaces anything: the old file stays, alone or among several outputs.
TEST(SafeWriter, AFailingFsyncIsAnErrorAndKeepsTheOldFiles) {
    Folder folder;
    writeFile(folder / "a.gdf", "old a");
    writeFile(folder / "b.png", "old b");
    const std::string ioError = std::strerror(EIO);
    const struct {
        const char *name;
        std::function<void()> write;
        fs::path failing;
    } cases[] = {
        {"one file", [&] { writeSafely(folder / "a.gdf", "new a"); }, folder / "a.gdf"},
        {"outputs put in place together",
         [&] {
             PendingFile a(folder / "a.gdf"), b(folder / "b.png");
             a.Write("new a");
             b.Write("new b");
             fileio::CommitTogether({&a, &b});
         },
         folder / "a.gdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        failFsyncOfFiles = true;
        const std::string message = errorOf(c.write);
        failFsyncOfFiles = false;
        EXPECT_EQ(message, "Cannot write \"" + c.failing.string() + "\": " + ioError + ".");
        EXPECT_EQ(readFile(folder / "a.gdf"), "old a");
        EXPECT_EQ(readFile(folder / "b.png"), "old b");
        EXPECT_EQ(snapshot(folder.path()).size(), 2u);
    }
    writeSafely(folder / "a.gdf", "new a"); // and with fsync working again, the write goes through
    EXPECT_EQ(readFile(folder / "a.gdf"), "new a");
}

// The rename is durable only once the folder is synced after it: a folder that fails to sync is
// an error (the new file is in place, the temporary name gone), except on a file system that
// cannot sync folders at all, where the file itself is on disk already.
TEST(SafeWriter, AFolderThatFailsToSyncAfterTheRenameIsAnError) {
    const struct {
        int error;
        bool reported;
    } cases[] = {{EIO, true}, {ENOSPC, true}, {EINVAL, false}, {EROFS, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        Folder folder;
        writeFile(folder / "a.gdf", "old a");
        failFsyncOfFolders = c.error;
        const std::string one = errorOf([&] { writeSafely(folder / "a.gdf", "new a"); });
        const std::string both = errorOf([&] {
            PendingFile b(folder / "b.gdf"), c2(folder / "c.gdf");
            b.Write("new b");
            c2.Write("new c");
            fileio::CommitTogether({&b, &c2});
        });
        failFsyncOfFolders = 0;
        const std::string failed =
            "Cannot write \"" + (folder / "a.gdf").string() + "\": " + std::strerror(c.error) + ".";
        EXPECT_EQ(one, c.reported ? failed : "no error");
        EXPECT_EQ(both, c.reported ? "Cannot write \"" + (folder / "b.gdf").string() +
                                         "\": " + std::strerror(c.error) + "."
                                   : "no error");
        EXPECT_EQ(readFile(folder / "a.gdf"), "new a");
        EXPECT_EQ(snapshot(folder.path()).size(), 3u); // a, b and c: no temporary or backup name
    }
}

// Names are bytes: one that is not UTF-8 is written as given and shown with \xNN; the temporary
// name does not grow with the target's, so the longest legal name still works.
TEST(SafeWriter, NamesAreBytesOfAnyLegalLength) {
    Folder folder;
    const fs::path latin1 = folder / "caf\xE9.gdf";
    writeSafely(latin1, "x");
    EXPECT_EQ(readFile(latin1), "x");
    EXPECT_EQ(fileio::DisplayName(latin1), (folder / "caf\\xE9.gdf").string());
    EXPECT_EQ(fileio::DisplayName("\xED\xA0\x80"), "\\xED\\xA0\\x80"); // a UTF-8 surrogate

    const fs::path longest = folder / (std::string(251, 'n') + ".gdf");
    writeSafely(longest, "y");
    EXPECT_EQ(readFile(longest), "y");
    EXPECT_EQ(snapshot(folder.path()).size(), 2u);
}

TEST(SafeReader, ReadsRegularFilesOnly) {
    Folder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    EXPECT_EQ(errorOf([&] { fileio::ReadWholeFile(folder / "fifo", 5); }),
              "Cannot read \"" + (folder / "fifo").string() +
                  "\": it is a named pipe (FIFO), not a regular file.");
    EXPECT_EQ(errorOf([&] { fileio::ReadWholeFile("/dev/zero", 5); }),
              "Cannot read \"/dev/zero\": it is a character device, not a regular file.");
    EXPECT_FALSE(isReadableFile(folder / "fifo"));
}

TEST(SafeWriter, SameTargetSeesThroughLinks) {
    Folder folder;
    writeFile(folder / "a.gdf", "x");
    fs::create_symlink(folder / "a.gdf", folder / "link");
    fs::create_symlink(folder / "later.png", folder / "dangling");
    EXPECT_TRUE(fileio::SameTarget(folder / "a.gdf", folder / "link"));
    EXPECT_TRUE(fileio::SameTarget(folder / "later.png", folder / "dangling"));
    EXPECT_FALSE(fileio::SameTarget(folder / "link", folder / "dangling"));
}

// An output that is a file being read, or two outputs that are one file, under any of the names
// a file can have: the first clash is found and named with both roles.
TEST(FileClash, AnOutputThatIsAnInputOrAnotherOutputIsFound) {
    Folder folder;
    writeFile(folder / "font.ttf", "font");
    writeFile(folder / "t.c", "source");
    fs::create_symlink("font.ttf", folder / "o.gdf");
    fs::create_hard_link(folder / "font.ttf", folder / "hard.gdf");
    fs::create_symlink("t.c", folder / "t.h");
    fs::create_hard_link(folder / "t.c", folder / "u.h");
    fs::create_directory(folder / "sub");
    fs::create_symlink("..", folder / "sub" / "up");
    fs::create_symlink("later.png", folder / "dangling");
    using fileio::NamedFile;
    const NamedFile font{folder / "font.ttf", "--font-file"};
    const auto out = [&](const char *name, const char *role = "-o/--output") {
        return NamedFile{folder / name, role};
    };
    const struct {
        const char *name;
        std::vector<NamedFile> inputs, outputs;
        std::string message; // empty when nothing clashes
    } cases[] = {
        {"separate files", {font}, {out("a.gdf"), out("a.png", "--preview")}, ""},
        {"no inputs, no clash", {}, {out("a.c"), out("a.h", "its header")}, ""},
        {"the font itself",
         {font},
         {out("font.ttf")},
         "-o/--output \"" + (folder / "font.ttf").string() +
             "\" names the font file being read, --font-file"},
        {"a symbolic link to the font", {font}, {out("o.gdf")}, "names the font file being read"},
        {"a hard link of the font", {font}, {out("hard.gdf")}, "names the font file being read"},
        {"the font through a linked folder",
         {font},
         {{folder / "sub" / "up" / "font.ttf", "--preview"}},
         "--preview"},
        {"the second output is the font",
         {font},
         {out("a.gdf"), out("font.ttf", "--preview")},
         "--preview \""},
        {"a header that is a link to its source",
         {},
         {out("t.c"), out("t.h", "its header")},
         "-o/--output \"" + (folder / "t.c").string() + "\" and its header \"" +
             (folder / "t.h").string() + "\" name the same file"},
        {"a header that is a hard link of its source",
         {},
         {out("t.c"), out("u.h", "its header")},
         "name the same file"},
        {"two new names of one new file",
         {},
         {out("later.png"), out("dangling", "--preview")},
         "name the same file"},
        {"one name spelled twice",
         {},
         {out("n.gdf"), {folder.path() / "." / "n.gdf", "--preview"}},
         "name the same file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<fileio::FileClash> clash = fileio::FindFileClash(c.inputs, c.outputs);
        ASSERT_EQ(clash.has_value(), !c.message.empty());
        if (clash) {
            const std::string message = fileio::FileClashMessage(*clash);
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

} // namespace
