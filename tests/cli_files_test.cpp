// glyphorn-cli against hostile files and environments, run as its own process with raw byte
// arguments: targets that are no regular file, a full disk, a locked folder, signals in the middle
// of a conversion, a stale display, names that are not UTF-8, and what reading a huge file costs.
#include "tests/file_bytes.h"
#include "tests/skip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kCli = GLYPHORN_CLI;
const std::string kFontsConf = GLYPHORN_TEST_FONTS_CONF;

struct CliRun {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;    // the signal that ended it, 0 when it exited
    std::string out, err;
    long maxResidentKiB = 0;
};

// How a run is set up: environment changes, a prefix such as setpriv, and something to do while
// the program runs (given its process id).
struct RunOptions {
    std::map<std::string, std::string> set;
    std::vector<std::string> unset;
    std::vector<std::string> prefix;
    std::function<void(pid_t)> whileRunning;
};

std::string drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs glyphorn-cli with arguments passed byte for byte, off-screen with the fixture font unless
// options say otherwise; gives up (and fails) after two minutes.
CliRun runCli(const std::vector<std::string> &arguments, const RunOptions &options = {}) {
    std::vector<std::string> argv = options.prefix;
    argv.push_back(kCli);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return {};
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // A runner started in the background may ignore SIGINT; the program must not inherit that.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, SIG_DFL);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("FONTCONFIG_FILE", kFontsConf.c_str(), 1);
        for (const auto &[name, value] : options.set)
            ::setenv(name.c_str(), value.c_str(), 1);
        for (const std::string &name : options.unset)
            ::unsetenv(name.c_str());
        std::vector<char *> raw;
        for (const std::string &a : argv)
            raw.push_back(const_cast<char *>(a.c_str()));
        raw.push_back(nullptr);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    CliRun run;
    std::thread readOut([&] { run.out = drain(out[0]); });
    std::thread readErr([&] { run.err = drain(err[0]); });
    if (options.whileRunning)
        options.whileRunning(child);
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    pid_t ended = 0;
    while ((ended = ::wait4(child, &status, WNOHANG, &usage)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        ADD_FAILURE() << "glyphorn-cli did not end within two minutes";
        ::kill(child, SIGKILL);
        ::wait4(child, &status, 0, &usage);
    }
    readOut.join();
    readErr.join();
    ::close(out[0]);
    ::close(err[0]);
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else
        run.signal = WTERMSIG(status);
    run.maxResidentKiB = usage.ru_maxrss;
    return run;
}

class CliFilesTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/cli_files_test.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ::chmod(dir_.c_str(), 0755);
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    std::string path(const std::string &name) const { return (dir_ / name).string(); }

    // Every entry below the folder with its type and, for regular files, contents and mode.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto &entry : fs::recursive_directory_iterator(dir_)) {
            struct stat st{};
            ::lstat(entry.path().c_str(), &st);
            std::string what = std::to_string(st.st_mode);
            if (S_ISREG(st.st_mode))
                what += ":" + readBytes(entry.path());
            entries[entry.path().lexically_relative(dir_).string()] = what;
        }
        return entries;
    }

    fs::path dir_;
};

// Every hostile target ends with the stated exit code and message and leaves every file as it was.
TEST_F(CliFilesTest, HostileTargetsAreRefusedAndNothingChanges) {
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(runCli({"convert", "--font", "Glyphorn Fixture", "--pixel-size", "8", "--quiet", "-o",
                      path("font.gdf")})
                  .exitCode,
              0);
    ASSERT_TRUE(writeBytes(path("old.gdf"), "the user's earlier font"));
    ASSERT_EQ(::mkfifo(path("fifo.gdf").c_str(), 0644), 0);
    if (root) {
        ASSERT_EQ(::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }
    fs::create_directory(path("dir"));
    fs::create_symlink(path("old.gdf"), path("link.gdf"));

    const struct {
        const char *name;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"-o a FIFO",
         {"convert", "-o", path("fifo.gdf")},
         1,
         "Cannot write \"" + path("fifo.gdf") +
             "\": it is a named pipe (FIFO), not a regular file."},
        {"--preview a device (as root)",
         {"convert", "-o", path("new.gdf"), "--preview", path("null")},
         1,
         "Cannot write \"" + path("null") + "\": it is a character device, not a regular file."},
        {"-o a folder", {"convert", "-o", path("dir")}, 2, "names a folder, not a file"},
        {"-o ending in a separator", {"convert", "-o", path("dir") + "/"}, 2, "names a folder"},
        {"-o a folder that does not exist yet",
         {"convert", "-o", path("nodir") + "/"},
         2,
         "names a folder"},
        {"-o the root folder", {"convert", "-o", "/"}, 2, "names a folder"},
        {"the same file twice",
         {"convert", "-o", path("same.gdf"), "--preview", path("same.gdf")},
         2,
         "-o/--output \"" + path("same.gdf") + "\" and --preview \"" + path("same.gdf") +
             "\" name the same file"},
        {"the same file once .gdf is appended",
         {"convert", "-o", path("same"), "--preview", path("same.gdf")},
         2,
         "name the same file"},
        {"the same file through a link",
         {"convert", "-o", path("link.gdf"), "--preview", path("old.gdf")},
         2,
         "name the same file"},
        {"sample over its own font",
         {"sample", path("font.gdf"), "A", "-o", path("font.gdf")},
         2,
         "-o/--output \"" + path("font.gdf") + "\" names the font file being read, FILE \"" +
             path("font.gdf") + "\""},
        {"sample into a FIFO",
         {"sample", path("font.gdf"), "A", "-o", path("fifo.gdf")},
         1,
         "it is a named pipe (FIFO), not a regular file"},
        {"info on a FIFO",
         {"info", path("fifo.gdf")},
         1,
         "Cannot read \"" + path("fifo.gdf") +
             "\": it is a named pipe (FIFO), not a regular file."},
        {"info on an endless device",
         {"info", "/dev/zero"},
         1,
         "Cannot read \"/dev/zero\": it is a character device, not a regular file."},
        {"sample of a folder",
         {"sample", path("dir"), "A", "-o", path("s.png")},
         1,
         "Cannot read \"" + path("dir") + "\": Is a directory."},
    };
    const auto before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (!root && c.arguments.back() == path("null"))
            continue; // only root may make a device node
        const CliRun r = runCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err.rfind("glyphorn-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(), before);
    }
}

// The font being read is never an output, under any of its names, and the two files of a C pair
// are never one file: each is a usage error naming both files, and every file stays as it was.
TEST_F(CliFilesTest, AnOutputThatIsTheFontOrAnotherOutputIsRefusedAndNothingChanges) {
    const std::string fixture = GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf";
    fs::copy_file(fixture, path("f.gdf")); // a font file whose name happens to end in .gdf
    fs::copy_file(fixture, path("f.ttf"));
    fs::copy_file(fixture, path("x.h"));
    fs::create_symlink("f.ttf", path("o.gdf"));
    fs::create_hard_link(path("f.ttf"), path("hard.gdf"));
    // The installed face: a font folder of its own, found through its own configuration.
    fs::create_directory(path("installed"));
    fs::copy_file(fixture, path("installed/GlyphornFixture.ttf"));
    fs::create_symlink("installed/GlyphornFixture.ttf", path("system.gdf"));
    ASSERT_TRUE(
        writeBytes(path("fonts.conf"),
                   "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + path("installed") +
                       "</dir><cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>\n"));
    ASSERT_EQ(
        runCli({"convert", "--font", "Glyphorn Fixture", "--quiet", "-o", path("g.gdf")}).exitCode,
        0);
    ASSERT_TRUE(writeBytes(path("t.c"), "source"));
    fs::create_symlink("t.c", path("t.h"));
    ASSERT_TRUE(writeBytes(path("u.c"), "source"));
    fs::create_hard_link(path("u.c"), path("u.h"));
    fs::create_symlink("g.gdf", path("g-link.gdf"));
    const struct {
        const char *name;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"-o the font file",
         {"convert", "--font-file", path("f.gdf"), "-o", path("f.gdf")},
         "-o/--output \"" + path("f.gdf") + "\" names the font file being read, --font-file \"" +
             path("f.gdf") + "\"; nothing was written"},
        {"-o a symbolic link to the font",
         {"convert", "--font-file", path("f.ttf"), "-o", path("o.gdf")},
         "-o/--output \"" + path("o.gdf") + "\" names the font file being read"},
        {"-o a hard link of the font",
         {"convert", "--font-file", path("f.ttf"), "-o", path("hard.gdf")},
         "-o/--output \"" + path("hard.gdf") + "\" names the font file being read"},
        {"C source over the font",
         {"convert", "--font-file", path("f.ttf"), "--format", "c", "-o", path("f.ttf")},
         "-o/--output \"" + path("f.ttf") + "\" names the font file being read"},
        {"the C header is the font",
         {"convert", "--font-file", path("x.h"), "-o", path("x.c")},
         "its header \"" + path("x.h") + "\" names the font file being read"},
        {"--preview the font",
         {"convert", "--font-file", path("f.ttf"), "-o", path("new.gdf"), "--preview",
          path("f.ttf")},
         "--preview \"" + path("f.ttf") + "\" names the font file being read"},
        {"-o the installed font through a link",
         {"convert", "--font", "Glyphorn Fixture", "-o", path("system.gdf")},
         "names the font file being read, the installed font \"" +
             path("installed/GlyphornFixture.ttf") + "\""},
        {"--from the output",
         {"convert", "--from", path("g.gdf"), "-o", path("g-link.gdf")},
         "names the font file being read, --from"},
        {"a header that is a symbolic link to its source",
         {"convert", "--font", "Glyphorn Fixture", "-o", path("t.c")},
         "-o/--output \"" + path("t.c") + "\" and its header \"" + path("t.h") +
             "\" name the same file"},
        {"a header that is a hard link of its source",
         {"convert", "--from", path("g.gdf"), "-o", path("u.c")},
         "-o/--output \"" + path("u.c") + "\" and its header \"" + path("u.h") +
             "\" name the same file"},
        {"sample over its own font through a link",
         {"sample", path("g.gdf"), "A", "-o", path("g-link.gdf")},
         "-o/--output \"" + path("g-link.gdf") + "\" names the font file being read"},
    };
    const auto before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.set["FONTCONFIG_FILE"] = path("fonts.conf");
        const CliRun r = runCli(c.arguments, options);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err.rfind("glyphorn-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(CliFilesTest, AnOutputThroughALinkReplacesItsTargetAndKeepsTheLink) {
    fs::create_directory(path("real"));
    ASSERT_TRUE(writeBytes(path("real/font.gdf"), "old"));
    fs::create_symlink("real/font.gdf", path("link.gdf"));
    const CliRun r = runCli({"convert", "--quiet", "-o", path("link.gdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(path("link.gdf")));
    EXPECT_EQ(readBytes(path("real/font.gdf")).substr(0, 4), std::string("\xE0\0\0\0", 4));
    EXPECT_EQ(snapshot().size(), 3u);
}

// AddressSanitizer reserves terabytes of address space, so a limit on it stops such a build at
// its start; the test is for the plain build.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPHORN_ADDRESS_SANITIZER
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(GLYPHORN_ADDRESS_SANITIZER)
// Memory running out (here the shell's limit of 300 MB of address space against a preview of
// 10000 x 10000 pixels, 400 MB) is a failure that names the files and the work, and nothing is
// left behind.
TEST_F(CliFilesTest, RunningOutOfMemoryNamesTheFilesAndTheWork) {
    RunOptions options;
    options.prefix = {"sh", "-c", "ulimit -v 300000 && exec \"$0\" \"$@\""};
    const CliRun run = runCli({"convert", "--font", "Glyphorn Fixture", "-o", path("f.gdf"),
                               "--preview", path("f.png"), "--preview-size", "10000x10000"},
                              options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "glyphorn-cli: not enough memory to draw the preview of \"Glyphorn "
                       "Fixture\" into \"" +
                           path("f.png") + "\"\n");
    EXPECT_TRUE(snapshot().empty());
}
#endif

// A real full disk where root can mount a small tmpfs (64 KiB, filled up to its last 4 KiB page);
// elsewhere the shell's file size limit (4 KiB). The small font's file fits, its 2000 x 2000
// preview (about 16 KB as PNG) does not, nor does the sample picture, and the default font's file
// (68,560 bytes) fits neither.
TEST_F(CliFilesTest, AFullDiskFailsAndKeepsTheOldFiles) {
    // A sample of 600 varied characters in DejaVu Sans is a PNG of about 5.6 KB.
    ASSERT_EQ(runCli({"convert", "--font", "DejaVu Sans", "--pixel-size", "20", "--cell", "whole",
                      "--quiet", "-o", path("dejavu.gdf")})
                  .exitCode,
              0);
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += static_cast<char>(33 + (i * 7) % 90);
    fs::create_directory(path("full"));
    const bool mounted =
        ::geteuid() == 0 && ::mount("tmpfs", path("full").c_str(), "tmpfs", 0, "size=64k") == 0;
    ASSERT_TRUE(writeBytes(path("full/old.gdf"), "old font"));
    ASSERT_TRUE(writeBytes(path("full/old.png"), "old picture"));
    RunOptions options;
    if (mounted)
        ASSERT_TRUE(writeBytes(path("full/filler"), std::string(13 * 4096, 'f')));
    else
        options.prefix = {"sh", "-c", "ulimit -f 8 && exec \"$0\" \"$@\""};
    const CliRun font = runCli({"convert", "-o", path("full/old.gdf")}, options);
    const CliRun withPreview = runCli({"convert", "--font", "Glyphorn Fixture", "--pixel-size", "3",
                                       "--cell", "whole", "-o", path("full/old.gdf"), "--preview",
                                       path("full/old.png"), "--preview-size", "2000x2000"},
                                      options);
    const CliRun picture =
        runCli({"sample", path("dejavu.gdf"), text, "-o", path("full/old.png")}, options);
    const auto entries = snapshot();
    if (mounted)
        ::umount(path("full").c_str());
    EXPECT_EQ(font.exitCode, 1) << font.err;
    EXPECT_EQ(font.err.rfind("glyphorn-cli: Cannot write \"" + path("full/old.gdf") + "\": ", 0),
              0u)
        << font.err;
    EXPECT_EQ(withPreview.exitCode, 1) << withPreview.err;
    EXPECT_EQ(
        withPreview.err.rfind("glyphorn-cli: Cannot write \"" + path("full/old.png") + "\": ", 0),
        0u)
        << withPreview.err;
    EXPECT_EQ(picture.exitCode, 1) << picture.err;
    EXPECT_EQ(picture.err, "glyphorn-cli: Cannot write \"" + path("full/old.png") + "\": " +
                               (mounted ? "No space left on device" : "File too large") + ".\n");
    const auto contents = [&](const std::string &name) {
        const std::string &entry = entries.at(name);
        return entry.substr(entry.find(':') + 1);
    };
    EXPECT_EQ(contents("full/old.gdf"), "old font");
    EXPECT_EQ(contents("full/old.png"), "old picture");
    EXPECT_EQ(entries.size(), mounted ? 5u : 4u); // dejavu.gdf, full and its files: no temporary
}

TEST_F(CliFilesTest, AFolderTheUserCannotWriteIsAnErrorNamingTheFile) {
    fs::create_directory(path("locked"));
    RunOptions options;
    if (::geteuid() == 0) {
        options.prefix = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
        // Root's runtime folder, and the fixture's font setup, which nobody may not be able to
        // read when the sources live in a private folder (such as root's home).
        options.unset = {"XDG_RUNTIME_DIR", "FONTCONFIG_FILE"};
    }
    ::chmod(path("locked").c_str(), 0555);
    const CliRun r = runCli({"convert", "-o", path("locked/x.gdf")}, options);
    ::chmod(path("locked").c_str(), 0755);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.err,
              "glyphorn-cli: Cannot write \"" + path("locked/x.gdf") + "\": Permission denied.\n");
    EXPECT_TRUE(fs::is_empty(path("locked")));
}

// The font configuration handed to fontconfig is checked first, as the program's own readers
// check their files: a pipe, a device, a huge file, or a folder holding one, named directly or
// found through FONTCONFIG_PATH, is an error naming it, never a wait inside fontconfig.
TEST_F(CliFilesTest, AFontConfigurationThatIsNoRegularFileIsAnErrorNotAWait) {
    ASSERT_EQ(::mkfifo(path("fifo.conf").c_str(), 0644), 0);
    fs::create_directory(path("conf.d"));
    ASSERT_TRUE(writeBytes(path("conf.d/10-sound.conf"), "<fontconfig/>\n"));
    ASSERT_EQ(::mkfifo(path("conf.d/20-pipe.conf").c_str(), 0644), 0);
    ASSERT_TRUE(writeBytes(path("huge.conf"), std::string((1u << 20) + 1, ' ')));
    const std::string fifo = "it is a named pipe (FIFO), not a regular file";
    const struct {
        const char *what;
        std::string file, searchPath;
        std::string named, reason; // named empty: the configuration is used
    } cases[] = {
        {"a FIFO", path("fifo.conf"), "", path("fifo.conf"), fifo},
        {"a device", "/dev/zero", "", "/dev/zero", "it is a character device, not a regular file"},
        {"a FIFO found through FONTCONFIG_PATH", "fifo.conf", "/nowhere:" + dir_.string(),
         path("fifo.conf"), fifo},
        {"a folder holding a FIFO", path("conf.d"), "", path("conf.d/20-pipe.conf"), fifo},
        {"a file above 1 MiB", path("huge.conf"), "", path("huge.conf"),
         "it is larger than 1048576 bytes"},
        {"the tests' configuration found through FONTCONFIG_PATH", "test-fonts.conf",
         fs::path(kFontsConf).parent_path().string(), "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RunOptions options;
        options.set["FONTCONFIG_FILE"] = c.file;
        if (!c.searchPath.empty())
            options.set["FONTCONFIG_PATH"] = c.searchPath;
        const CliRun r = runCli(
            {"convert", "--font", "Glyphorn Fixture", "--pixel-size", "10", "-o", path("x.gdf")},
            options);
        if (c.named.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_TRUE(fs::is_regular_file(path("x.gdf")));
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err, "glyphorn-cli: FONTCONFIG_FILE: Cannot read \"" + c.named +
                             "\": " + c.reason + ".\n");
        EXPECT_FALSE(fs::exists(path("x.gdf")));
    }
}

// An output that cannot be written is reported before any font is looked up: the font machinery
// is not started, so neither its complaints (here about a setup file it cannot read) nor a font
// error come before the one that matters.
TEST_F(CliFilesTest, AnUnwritableOutputIsReportedBeforeTheFontIsLookedUp) {
    RunOptions options;
    options.set = {{"FONTCONFIG_FILE", path("no-such-fonts.conf")}};
    const struct {
        std::vector<std::string> arguments;
        std::string unwritable;
    } cases[] = {
        {{"convert", "-o", path("missing/x.gdf")}, path("missing/x.gdf")},
        {{"convert", "--font", "No Such Family", "-o", path("missing/x.gdf")},
         path("missing/x.gdf")},
        {{"convert", "-o", path("x.c"), "--preview", path("missing/x.png")}, path("missing/x.png")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const CliRun r = runCli(c.arguments, options);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err, "glyphorn-cli: Cannot write \"" + c.unwritable +
                             "\": No such file or directory.\n");
    }
    EXPECT_EQ(snapshot().size(), 0u); // no output and no temporary file
}

// A font file that cannot be read says why: each reason the system gives is its own, never
// "No such file" for all of them.
TEST_F(CliFilesTest, AFontFileThatCannotBeReadGivesItsOwnReason) {
    const bool root = ::geteuid() == 0;
    fs::create_symlink(path("loop2.ttf"), path("loop1.ttf"));
    fs::create_symlink(path("loop1.ttf"), path("loop2.ttf"));
    fs::create_directory(path("closed"));
    fs::copy_file(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf", path("closed/f.ttf"));
    ::chmod(path("closed").c_str(), 0600);
    ASSERT_EQ(::mkfifo(path("fifo.ttf").c_str(), 0644), 0);
    fs::create_directory(path("dir.ttf"));
    // The output's folder takes files from anyone, so only the font can be what fails.
    fs::create_directory(path("out"));
    fs::permissions(path("out"), fs::perms::all);
    std::string deep = dir_.string();
    while (deep.size() <= PATH_MAX)
        deep += "/" + std::string(200, 'd');
    const std::string longName = path(std::string(NAME_MAX + 1, 'n') + ".ttf");
    const struct {
        const char *name;
        std::string file;
        std::string reason;
    } cases[] = {
        {"missing", path("none.ttf"), "No such file or directory"},
        {"a loop of links", path("loop1.ttf"), "Too many levels of symbolic links"},
        {"in a folder the user cannot search", path("closed/f.ttf"), "Permission denied"},
        {"a path longer than PATH_MAX", deep + "/f.ttf", "File name too long"},
        {"a name longer than NAME_MAX", longName, "File name too long"},
        {"a pipe, never opened", path("fifo.ttf"), "it is a named pipe (FIFO), not a regular file"},
        {"a folder", path("dir.ttf"), "Is a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        if (root) { // root may search any folder
            options.prefix = {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
            options.unset = {"XDG_RUNTIME_DIR"};
        }
        const CliRun r =
            runCli({"convert", "--font-file", c.file, "-o", path("out/out.gdf")}, options);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_EQ(r.err, "glyphorn-cli: Cannot read \"" + c.file + "\": " + c.reason + ".\n");
        EXPECT_TRUE(fs::is_empty(path("out")));
    }
    ::chmod(path("closed").c_str(), 0755);
}

// The font is read into memory before it is drawn: a font file cut short or rewritten while a big
// conversion runs changes nothing already read, and never ends the program with a signal.
TEST_F(CliFilesTest, AFontChangedDuringAConversionIsNeverACrash) {
    const std::string original = readBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(original.empty()) << "fonts-dejavu-core is not installed";
    for (const bool rewrite : {false, true}) {
        SCOPED_TRACE(rewrite ? "rewritten with other bytes" : "cut short");
        ASSERT_TRUE(writeBytes(path("f.ttf"), original));
        RunOptions options;
        options.whileRunning = [&](pid_t) {
            // Change the file in place (the same inode) many times while the glyphs are drawn.
            for (int i = 0; i < 40; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
                if (rewrite) {
                    std::fstream f(path("f.ttf"), std::ios::in | std::ios::out | std::ios::binary);
                    f << std::string(original.size() / 2, static_cast<char>(0x5A + i));
                } else {
                    std::error_code error;
                    fs::resize_file(path("f.ttf"), i % 2 ? 0 : 1000, error);
                }
            }
        };
        const CliRun r = runCli(
            {"convert", "--font-file", path("f.ttf"), "--pixel-size", "1200", "-o", path("o.gdf")},
            options);
        EXPECT_EQ(r.signal, 0) << "ended by " << strsignal(r.signal);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.exitCode << ": " << r.err;
        if (r.exitCode == 1) {
            EXPECT_FALSE(fs::exists(path("o.gdf")));
        }
        fs::remove(path("o.gdf"));
    }
}

// --encoding takes only the pages "encodings" lists and their other names, and every double-byte
// charset is refused alike; each of these is a usage error that writes nothing.
TEST_F(CliFilesTest, CodePagesTheListDoesNotOfferAreRefused) {
    const struct {
        const char *name;
        std::vector<std::string> options;
        std::string message;
    } cases[] = {
        {"an 8-bit page the list does not offer",
         {"--encoding", "CP1125"},
         "encoding \"CP1125\" is none of the code pages"},
        {"an exclamation mark", {"--encoding", "!"}, "encoding \"!\""},
        {"a space", {"--encoding", " "}, "encoding \" \""},
        {"two at signs", {"--encoding", "@@"}, "encoding \"@@\""},
        {"a question mark", {"--encoding", "?"}, "encoding \"?\""},
        {"bytes that are not UTF-8", {"--encoding", "\xff\xfe"}, "encoding \"\\xFF\\xFE\""},
        {"JOHAB, a double-byte charset", {"--charset", "130"}, "encoding \"JOHAB\" uses more"},
        {"Shift_JIS, likewise", {"--charset", "128"}, "encoding \"Shift_JIS\" uses more"},
        {"a face number without a font file",
         {"--face-index", "1"},
         "--face-index picks a face of a --font-file"},
        {"a style without a family", {"--style", "Bold"}, "--style picks a style of the family"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"convert", "-o", path("x.gdf")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun r = runCli(arguments);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_EQ(r.err.rfind("glyphorn-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(dir_));
    }
}

// Returns true when process pid holds an open file below folder that has no name or a temporary
// one, and something has been written to it.
bool writesTemporaryFile(pid_t pid, const fs::path &folder) {
    std::error_code error;
    for (const auto &fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string target = fs::read_symlink(fd.path(), error).string();
        struct stat st{};
        if (target.rfind(folder.string() + "/", 0) == 0 && ::stat(fd.path().c_str(), &st) == 0 &&
            st.st_size > 0 && S_ISREG(st.st_mode) && target.find("font.gdf") == std::string::npos)
            return true;
    }
    return false;
}

// Runs a big conversion into target and sends it signal once it writes its temporary file beside
// target; sets sent when the signal was sent.
CliRun convertUntilSignalled(const fs::path &target, int signal, bool &sent) {
    RunOptions options;
    options.whileRunning = [&](pid_t pid) {
        for (int i = 0; i < 3000 && !sent; ++i) {
            if (writesTemporaryFile(pid, target.parent_path()))
                sent = ::kill(pid, signal) == 0;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    return runCli(
        {"convert", "--font", "Glyphorn Fixture", "--pixel-size", "1500", "-o", target.string()},
        options);
}

// Ctrl-C or a SIGTERM in the middle of writing a big file leaves no temporary file, keeps the old
// file, and the program ends as the signal ends it, so the shell sees the usual status.
TEST_F(CliFilesTest, ASignalDuringABigConversionLeavesNothingBehind) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_TRUE(writeBytes(path("big.gdf"), "old"));
        const auto before = snapshot();
        bool sent = false;
        const CliRun r = convertUntilSignalled(dir_ / "big.gdf", signal, sent);
        ASSERT_TRUE(sent) << "the conversion never started writing: " << r.err;
        EXPECT_EQ(r.signal, signal) << "exit code " << r.exitCode << ": " << r.err;
        EXPECT_EQ(snapshot(), before);
    }
}

// A FUSE mount (bindfs) of a folder of its own, unmounted when dropped; mounted() is false where
// the machine cannot mount one (not root, no /dev/fuse, no bindfs), with why() saying so.
class BindfsMount {
public:
    BindfsMount(const fs::path &source, const fs::path &mountPoint) : point_(mountPoint) {
        fs::create_directories(source);
        fs::create_directories(mountPoint);
        if (::geteuid() != 0) {
            why_ = "mounting bindfs needs root";
            return;
        }
        const std::string command = "bindfs '" + source.string() + "' '" + point_.string() + "'";
        mounted_ = std::system(command.c_str()) == 0;
        if (!mounted_)
            why_ = "bindfs could not mount a folder (is bindfs installed, is /dev/fuse there?)";
    }
    ~BindfsMount() {
        if (mounted_)
            ::umount2(point_.c_str(), 0);
    }
    BindfsMount(const BindfsMount &) = delete;
    BindfsMount &operator=(const BindfsMount &) = delete;
    bool mounted() const { return mounted_; }
    const std::string &why() const { return why_; }

private:
    fs::path point_;
    bool mounted_ = false;
    std::string why_;
};

// Where the file system has no unnamed files (FUSE), a conversion writes a hidden named file.
// Ended by a signal it can catch, it removes that file itself; killed outright it cannot, and the
// next write into that folder removes it, since nobody holds its lock any more.
TEST_F(CliFilesTest, OnAFileSystemWithoutUnnamedFilesNoSignalLeavesATemporaryFile) {
    const BindfsMount mount(dir_ / "source", dir_ / "fuse");
    if (!mount.mounted())
        GLYPHORN_SKIP(mount.why());
    const fs::path folder = dir_ / "fuse";
    ASSERT_TRUE(writeBytes((folder / "big.gdf").string(), "old"));
    for (const int signal : {SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        bool sent = false;
        const CliRun r = convertUntilSignalled(folder / "big.gdf", signal, sent);
        ASSERT_TRUE(sent) << "the conversion never started writing: " << r.err;
        EXPECT_EQ(r.signal, signal) << "exit code " << r.exitCode << ": " << r.err;
        std::vector<std::string> left;
        for (const auto &entry : fs::directory_iterator(folder))
            left.push_back(entry.path().filename().string());
        if (signal == SIGKILL) {
            ASSERT_EQ(left.size(), 2u) << "a killed writer leaves its hidden file";
            const CliRun next = runCli({"convert", "--font", "Glyphorn Fixture", "-q", "-o",
                                        (folder / "next.gdf").string()});
            EXPECT_EQ(next.exitCode, 0) << next.err;
            left.clear();
            for (const auto &entry : fs::directory_iterator(folder))
                left.push_back(entry.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::string>{"big.gdf", "next.gdf"}));
        } else {
            EXPECT_EQ(left, std::vector<std::string>{"big.gdf"});
        }
        EXPECT_EQ(readBytes((folder / "big.gdf").string()), "old");
    }
}

// Options take their values as "--name=value", "--name value", "-xvalue", "-x=value" and
// "-x value", anywhere among the positional arguments, also where POSIXLY_CORRECT would stop
// getopt at the first positional one; "--" ends them. Names are never abbreviated.
// The report is written before any output is put in place: when it cannot be written (standard
// output closed, full, or a pipe nobody reads), the run fails and every file stays as it was; a
// failure exit always means that nothing was put in place.
TEST_F(CliFilesTest, AReportThatCannotBeWrittenFailsWithNothingWritten) {
    ASSERT_EQ(
        runCli({"convert", "--font", "Glyphorn Fixture", "--quiet", "-o", path("g.gdf")}).exitCode,
        0);
    ASSERT_TRUE(writeBytes(path("old.gdf"), "old"));
    ASSERT_TRUE(writeBytes(path("old.c"), "old source"));
    const std::string closed = "exec \"$@\" >&-", full = "exec \"$@\" >/dev/full";
    const std::string unread = "\"$@\" | true; exit $(( ${PIPESTATUS[0]} ))";
    const std::vector<std::string> font = {"convert", "--font", "Glyphorn Fixture"};
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = font;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const struct {
        const char *name;
        std::string shell;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {"standard output closed", closed, with({"-o", path("old.gdf")}), 1,
         "Cannot write to standard output: Bad file descriptor. Nothing was written."},
        {"standard output full", full, with({"-o", path("new.gdf")}), 1,
         "Cannot write to standard output: No space left on device. Nothing was written."},
        {"standard output closed, C pair", closed, with({"-o", path("old.c")}), 1,
         "Nothing was written"},
        {"standard output closed, with a preview", closed,
         with({"-o", path("new.gdf"), "--preview", path("new.png")}), 1, "Nothing was written"},
        {"standard output full, --from",
         full,
         {"convert", "--from", path("g.gdf"), "-o", path("old.gdf")},
         1,
         "Nothing was written"},
        {"standard output closed, --from to C",
         closed,
         {"convert", "--from", path("g.gdf"), "-o", path("new.c")},
         1,
         "Nothing was written"},
        {"a pipe nobody reads ends it by SIGPIPE", unread, with({"-o", path("old.gdf")}),
         128 + SIGPIPE, ""},
    };
    const auto before = snapshot();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.prefix = {"bash", "-c", c.shell, "bash"};
        const CliRun r = runCli(c.arguments, options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(), before);
    }
    // Quiet, nothing needs to reach standard output: closed, it changes nothing.
    RunOptions options;
    options.prefix = {"bash", "-c", closed, "bash"};
    const CliRun quiet = runCli(with({"--quiet", "-o", path("quiet.gdf")}), options);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_TRUE(fs::is_regular_file(path("quiet.gdf")));
}

// Eight programs writing the same C pair at once each put their pair in place whole, one after
// the other: the header always declares the getter the source defines, every run succeeds, and
// nothing but the pair is left.
TEST_F(CliFilesTest, ConcurrentWritersOfACPairLeaveAMatchingPair) {
    const std::string script =
        "cd \"$0\" || exit 9; bad=0; failed=0\n"
        "for round in $(seq 1 25); do\n"
        "  pids=''\n"
        "  for i in 1 2 3 4 5 6 7 8; do \"$@\" --c-name N$i -o t.c & pids=\"$pids $!\"; done\n"
        "  for pid in $pids; do wait $pid || failed=$((failed + 1)); done\n"
        "  c=$(grep -o 'gdFontGetN[0-9]' t.c | head -n 1)\n"
        "  h=$(grep -o 'gdFontGetN[0-9]' t.h | head -n 1)\n"
        "  [ -n \"$c\" ] && [ \"$c\" = \"$h\" ] || bad=$((bad + 1))\n"
        "done\n"
        "echo \"mismatched $bad failed $failed\"\n";
    // The pairs come from a small .gdf, so the 200 programs spend their time putting files in
    // place, where they meet, and not drawing glyphs.
    const std::string gdf = path("f.gdf");
    ASSERT_EQ(runCli({"convert", "--font-file", GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf", "-q",
                      "-o", gdf})
                  .exitCode,
              0);
    RunOptions options;
    options.prefix = {"sh", "-c", script, dir_.string()};
    const CliRun r = runCli({"convert", "--from", gdf, "--quiet"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "mismatched 0 failed 0\n") << r.err;
    const auto entries = snapshot();
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.count("t.c") + entries.count("t.h"), 2u);
}

TEST_F(CliFilesTest, OptionsParseInEveryFormAndMistakesAreUsageErrors) {
    const std::string font = GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf";
    const std::string gdf = path("f.gdf"), png = path("s.png");
    const std::string converted =
        gdf +
        ": cell 6 x 10 pixels, 13456 bytes, hinting: native (best for this size)\n"; // the even
                                                                                     // cell
    ASSERT_EQ(runCli({"convert", "--font-file", font, "-q", "-o", gdf}).exitCode, 0);
    const struct {
        const char *name;
        std::vector<std::string> arguments;
        bool posixlyCorrect;
        int exitCode;
        std::string output; // stdout on success, the start of stderr on a usage error
    } cases[] = {
        {"--name=value",
         {"convert", "--font-file=" + font, "--pixel-size=10", "--output=" + gdf},
         false,
         0,
         converted},
        {"--name value and -x value",
         {"convert", "--font-file", font, "--pixel-size", "10", "-o", gdf},
         false,
         0,
         converted},
        {"-xvalue",
         {"convert", "--font-file", font, "--pixel-size", "10", "-o" + gdf},
         false,
         0,
         converted},
        {"-x=value",
         {"convert", "--font-file", font, "--pixel-size", "10", "-o=" + gdf},
         false,
         0,
         converted},
        {"short options together, the last with a value",
         {"convert", "--font-file", font, "-qo", gdf},
         false,
         0,
         ""},
        {"options after and between positional arguments",
         {"sample", "--scale=2", gdf, "-o", png, "A", "--encoding", "KOI8-R"},
         false,
         0,
         ""},
        {"options after positional arguments with POSIXLY_CORRECT",
         {"sample", gdf, "A", "-o", png, "--scale", "2"},
         true,
         0,
         ""},
        {"-- ends the options",
         {"convert", "-o", gdf, "--", "--bold"},
         false,
         2,
         "glyphorn-cli: unexpected argument \"--bold\"\n\nUsage: glyphorn-cli convert [options]\n"},
        {"unknown option",
         {"convert", "--bogus", "-o", gdf},
         false,
         2,
         "glyphorn-cli: Unknown option 'bogus'.\n\nUsage: glyphorn-cli convert [options]\n"},
        {"unknown options, long and short",
         {"convert", "--bogus=1", "-Z", "-o", gdf},
         false,
         2,
         "glyphorn-cli: Unknown options: bogus, Z.\n\nUsage: glyphorn-cli convert"},
        {"the beginning of a name",
         {"convert", "--pixel", "10", "-o", gdf},
         false,
         2,
         "glyphorn-cli: Unknown option 'pixel'.\n"},
        {"missing value",
         {"convert", "-o", gdf, "--pixel-size"},
         false,
         2,
         "glyphorn-cli: Missing value after '--pixel-size'.\n\nUsage: glyphorn-cli convert"},
        {"missing short value",
         {"sample", gdf, "A", "-o"},
         false,
         2,
         "glyphorn-cli: Missing value after '-o'.\n\nUsage: glyphorn-cli sample"},
        {"value given to an option that takes none",
         {"convert", "--bold=yes", "-o", gdf},
         false,
         2,
         "glyphorn-cli: Unexpected value after '--bold'.\n\nUsage: glyphorn-cli convert"},
        {"an empty value",
         {"convert", "--font=", "-o", gdf},
         false,
         2,
         "glyphorn-cli: --font needs a family name\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        if (c.posixlyCorrect)
            options.set = {{"POSIXLY_CORRECT", "1"}};
        else
            options.unset = {"POSIXLY_CORRECT"};
        const CliRun r = runCli(c.arguments, options);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.exitCode == 0)
            EXPECT_EQ(r.out, c.output) << r.err;
        else
            EXPECT_EQ(r.err.substr(0, c.output.size()), c.output);
    }
    EXPECT_EQ(readBytes(png).substr(1, 3), "PNG");
}

// ssh sessions and cron jobs often carry a DISPLAY or WAYLAND_DISPLAY that leads nowhere.
TEST_F(CliFilesTest, AStaleDisplayDoesNotMatter) {
    RunOptions options;
    options.set = {{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", "wayland-99"}};
    options.unset = {"QT_QPA_PLATFORM"};
    const CliRun convert = runCli({"convert", "--quiet", "-o", path("a.gdf")}, options);
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    EXPECT_TRUE(fs::is_regular_file(path("a.gdf")));
    const CliRun fonts = runCli({"fonts"}, options);
    EXPECT_EQ(fonts.exitCode, 0) << fonts.err;
    EXPECT_NE(fonts.out.find("Glyphorn Fixture\n"), std::string::npos);
}

// A Latin-1 name from an old archive reaches the file system byte for byte and shows as \xE9.
TEST_F(CliFilesTest, NamesThatAreNotUtf8RoundTrip) {
    const std::string gdf = path("caf\xE9.gdf");
    const CliRun convert = runCli({"convert", "-o", path("caf\xE9")});
    EXPECT_EQ(convert.exitCode, 0) << convert.err;
    EXPECT_TRUE(fs::is_regular_file(gdf));
    EXPECT_EQ(convert.out.rfind(path("caf\\xE9.gdf") + ": cell ", 0), 0u) << convert.out;

    const CliRun info = runCli({"info", gdf});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("file:      " + path("caf\\xE9.gdf") + "\n"), std::string::npos);

    const CliRun sample = runCli({"sample", gdf, "A", "-o", path("\xFF.png")});
    EXPECT_EQ(sample.exitCode, 0) << sample.err;
    EXPECT_TRUE(fs::is_regular_file(path("\xFF.png")));
    EXPECT_EQ(snapshot().size(), 2u);
}

// Writes a loadable .gdf of count glyphs of w x h pixels at path, all background: a sparse file
// that takes no room on disk however large it is.
void writeSparseGdf(const std::string &path, std::int32_t count, std::int32_t w, std::int32_t h) {
    {
        std::ofstream out(path, std::ios::binary);
        for (const std::int32_t field : {count, 32, w, h})
            for (int i = 0; i < 4; ++i)
                out.put(static_cast<char>(static_cast<std::uint32_t>(field) >> (8 * i)));
    }
    ASSERT_EQ(::truncate(path.c_str(), 16 + std::int64_t{count} * w * h), 0);
}

// info reads a file of any size in pieces: memory stays the same for a 2 GB file.
TEST_F(CliFilesTest, InfoOnAHugeFileNeedsLittleMemory) {
    const std::int32_t w = 3072, h = 3120; // 224 x 3072 x 3120 bytes: just under GD's limit
    writeSparseGdf(path("huge.gdf"), 224, w, h);
    const CliRun r = runCli({"info", path("huge.gdf")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("verdict:   loadable by GD"), std::string::npos) << r.out;
    EXPECT_LT(r.maxResidentKiB, 50 * 1024) << "info held " << r.maxResidentKiB / 1024 << " MiB";
}

// A glyph a damaged font draws out of all proportion (32 by 24 em: at 1000 pixels a bitmap of
// 768 MB) is drawn empty instead of rendered; the other glyphs are drawn as they are.
TEST_F(CliFilesTest, AGlyphOutOfAllProportionIsDrawnEmpty) {
    const std::string font = GLYPHORN_FIXTURE_DIR "/../damaged/HugeGlyph.ttf";
    for (const char *pixels : {"12", "1000"}) {
        SCOPED_TRACE(std::string(pixels) + " px");
        const CliRun r = runCli({"convert", "--font-file", font, "--pixel-size", pixels, "--smooth",
                                 "--codes", "65-67", "-q", "-o", path("abc.gdf")});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_LT(r.maxResidentKiB, 50 * 1024) << "held " << r.maxResidentKiB / 1024 << " MiB";
        const std::string bytes = readBytes(path("abc.gdf"));
        ASSERT_GT(bytes.size(), 16u);
        std::int32_t header[4];
        std::memcpy(header, bytes.data(), sizeof header);
        const std::size_t glyph = static_cast<std::size_t>(header[2]) * header[3];
        ASSERT_EQ(bytes.size(), 16 + 3 * glyph);
        EXPECT_LE(header[3], 2 * std::stoi(pixels)) << "the cell holds the huge B";
        const auto inked = [&](int i) {
            const auto first = bytes.begin() + 16 + static_cast<std::ptrdiff_t>(i * glyph);
            return std::any_of(first, first + static_cast<std::ptrdiff_t>(glyph),
                               [](char b) { return b != 0; });
        };
        EXPECT_TRUE(inked(0)) << "A";
        EXPECT_FALSE(inked(1)) << "B";
        EXPECT_TRUE(inked(2)) << "C";
    }
}

// convert --from copies a .gdf, or turns it into C source, a piece at a time: one glyph of 64 MiB
// (whose C text is twice that) needs no more memory than a small font.
TEST_F(CliFilesTest, ConvertFromAHugeFileNeedsLittleMemory) {
    const std::int32_t side = 8192;
    writeSparseGdf(path("huge.gdf"), 1, side, side);
    for (const char *output : {"copy.gdf", "huge.c"}) {
        SCOPED_TRACE(output);
        const CliRun r = runCli({"convert", "--from", path("huge.gdf"), "-q", "-o", path(output)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_LT(r.maxResidentKiB, 50 * 1024)
            << "convert --from held " << r.maxResidentKiB / 1024 << " MiB";
    }
    EXPECT_EQ(fs::file_size(path("copy.gdf")), fs::file_size(path("huge.gdf")));
    // Each row is a line of 4 spaces and 48 "0," at a time: 171 lines of 8192 bytes.
    const std::uintmax_t rowText = 8192 * 2 + (8192 + 47) / 48 * 5;
    EXPECT_GT(fs::file_size(path("huge.c")), rowText * side);
    std::ifstream source(path("huge.c"), std::ios::binary);
    source.seekg(-40, std::ios::end);
    std::string tail(40, '\0');
    source.read(tail.data(), 40);
    EXPECT_NE(tail.find("return &gdFontHugeRep;\n}\n"), std::string::npos) << tail;
    fs::remove(path("huge.c"));
    fs::remove(path("copy.gdf"));
}

} // namespace
