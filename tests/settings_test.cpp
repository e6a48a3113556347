/*
 * Checks how an INI settings file is read, edited and saved, using real files in a temporary
 * folder. Each test puts text, a link, a pipe or nothing at a path, loads an IniFile from it, and
 * compares typed reads and the bytes on disk with what is expected. Edits stay in the loaded
 * object until save, so most failures are expected from save, while bad names and values are
 * refused by the write call itself. Tests that need a user without root's rights run their body in
 * a forked child, whose exit code carries the result back.
 */
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/ini_values.h"
#include "tests/file_bytes.h"
#include "tests/printable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <future>

#include <grp.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

// ---------------------------------------------------------------------------------------------
// The settings file on disk

// A fresh folder under the system temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    // The process id keeps test programs running side by side apart, the counter separates folders
    // made within one process, and the random number avoids a folder left by an earlier process
    // with the same id.
    TemporaryFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("glyphorn-settings-test-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would remove it
    // under the other.
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    // Some tests take write permission off the folder, and its entries cannot be unlinked until
    // the owner has it back, so that comes first. The error_code overloads keep a failed removal
    // from throwing out of the destructor.
    ~TemporaryFolder() {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }

    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

// Directory iteration has no fixed order, so a comparison against more than one name would have to
// sort first. The callers here expect exactly one entry, which also proves that no temporary file
// was left beside it.
std::vector<std::string> folderEntries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// substr clamps the length to the end of text, so a text shorter than the prefix simply compares
// unequal: "ab" against "abc" gives false.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Runs a write that must fail and checks the error names the file.
template <typename Write> void expectWriteError(const fs::path &path, Write write) {
    // Only FileError counts as the expected failure. Any other exception passes through and fails
    // the test in the runner.
    try {
        write();
        ADD_FAILURE() << "the write did not throw";
    } catch (const fileio::FileError &error) {
        // The compared prefix ends after the colon and space, so the reason that follows may be
        // worded freely.
        EXPECT_TRUE(startsWith(error.what(), "Cannot write \"" + path.string() + "\": "))
            << error.what();
    }
}

class IniFileTest : public testing::Test {
protected:
    TemporaryFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of declaration.
    fs::path path = folder.path() / "settings.ini";
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
    const IniFile ini(path);
    EXPECT_EQ(ini.readString("Font", "Name", "Arial"), "Arial");
    EXPECT_EQ(ini.readInteger("Font", "Size", -12), -12);
    // Asking with both defaults shows that the default is passed through; a fixed answer would
    // fail one of the two lines.
    EXPECT_TRUE(ini.readBool("Font", "Bold", true));
    EXPECT_FALSE(ini.readBool("Font", "Bold", false));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, MissingSectionOrKeyGivesDefaults) {
    ASSERT_TRUE(writeBytes(path, "[Font]\nName=Courier\n"));
    const IniFile ini(path);
    // Here the section itself is absent; in the reads below [Font] is found and only the key is
    // missing.
    EXPECT_EQ(ini.readString("Window", "Name", "x"), "x");
    EXPECT_EQ(ini.readString("Font", "Size", "y"), "y");
    EXPECT_EQ(ini.readInteger("Font", "Size", 7), 7);
}

TEST_F(IniFileTest, FolderInsteadOfFileGivesDefaults) {
    // A folder at the path must not make loading throw. The trouble surfaces only when save tries
    // to write there.
    fs::create_directory(path);
    IniFile ini(path);
    EXPECT_EQ(ini.readString("Font", "Name", "Arial"), "Arial");
    ini.writeString("Font", "Name", "Courier");
    expectWriteError(path, [&] { ini.save(); });
}

TEST_F(IniFileTest, WritesCreateTheFileAndReadBack) {
    {
        // The writer lives in its own block, so the object that reads below starts from the file
        // alone and shares no state with it.
        IniFile written(path);
        written.writeString("Font", "Name", "Courier New");
        written.writeInteger("Font", "Color", -16777208);
        written.writeBool("Font", "Bold", true);
        written.writeBool("Font", "Italic", false);
        written.writeInteger("Window", "Left", 120);
        EXPECT_FALSE(fs::exists(path)); // nothing reaches the disk before save
        written.save();
    }
    const IniFile ini(path);

    // Keys keep the order in which they were written, a new section follows the earlier one,
    // booleans become 1 and 0, and a new file gets plain \n line ends.
    EXPECT_EQ(readBytes(path), "[Font]\nName=Courier New\nColor=-16777208\nBold=1\nItalic=0\n"
                               "[Window]\nLeft=120\n");
    EXPECT_EQ(ini.readString("Font", "Name", ""), "Courier New");
    EXPECT_EQ(ini.readInteger("Font", "Color", 0), -16777208);
    EXPECT_TRUE(ini.readBool("Font", "Bold", false));
    EXPECT_FALSE(ini.readBool("Font", "Italic", true));
    // Section and key lookups ignore case, so these spellings find Left under [Window].
    EXPECT_EQ(ini.readInteger("window", "LEFT", 0), 120);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFileTest, ReplacingAValueKeepsEveryOtherLine) {
    const std::string before = "; Written by hand\r\n"
                               "[Font]\r\n"
                               "Name = Arial\r\n"
                               "# size in pixels\r\n"
                               "Size=12\r\n"
                               "\r\n"
                               "some junk\r\n"
                               "[Window]\r\n"
                               "Left=3\r\n";
    ASSERT_TRUE(writeBytes(path, before));
    IniFile ini(path);
    // Matches [Font] and Size despite the different case, and the file's own spelling stays:
    // Size=12 becomes Size=14.
    ini.writeInteger("FONT", "size", 14);
    // A new key goes right after the last key line of its section, ahead of the blank line and the
    // junk, and takes the \r\n line end used by the file.
    ini.writeString("Font", "Style", "Bold");
    ini.save();
    const std::string expected = "; Written by hand\r\n"
                                 "[Font]\r\n"
                                 "Name = Arial\r\n"
                                 "# size in pixels\r\n"
                                 "Size=14\r\n"
                                 "Style=Bold\r\n"
                                 "\r\n"
                                 "some junk\r\n"
                                 "[Window]\r\n"
                                 "Left=3\r\n";
    EXPECT_EQ(printable(readBytes(path)), printable(expected));
}

TEST_F(IniFileTest, ReadsTypedValuesOrFallsBack) {
    ASSERT_TRUE(writeBytes(
        path, "[S]\nHex = 0x0C \nWord=twelve\nYes=yes\nOn=2\nOff=0\nQuoted=\"  padded  \"\n"));
    const IniFile ini(path);
    // The 0x prefix selects hexadecimal and the blanks around the value are ignored, so " 0x0C "
    // reads as 12.
    EXPECT_EQ(ini.readInteger("S", "Hex", -1), 12);
    EXPECT_EQ(ini.readInteger("S", "Word", -1), -1);
    // The word yes is not understood as a boolean, so each call returns its own default. Numbers
    // are: 2 counts as true and 0 as false.
    EXPECT_TRUE(ini.readBool("S", "Yes", true));
    EXPECT_FALSE(ini.readBool("S", "Yes", false));
    EXPECT_TRUE(ini.readBool("S", "On", false));
    EXPECT_FALSE(ini.readBool("S", "Off", true));
    // The quotes protect the outer blanks from trimming and are not part of the value returned.
    EXPECT_EQ(ini.readString("S", "Quoted", ""), "  padded  ");
}

TEST_F(IniFileTest, LongValueIsStoredWholeAndReadCut) {
    const std::string value(3000, 'v');
    IniFile ini(path);
    ini.writeString("S", "Long", value);
    ini.save();
    EXPECT_EQ(readBytes(path), "[S]\nLong=" + value + "\n");
    // The limit applies to reading only: the file holds all 3000 characters, while readString
    // returns at most maxIniValueLength of them, even from the object that wrote the value.
    EXPECT_EQ(ini.readString("S", "Long", ""), value.substr(0, maxIniValueLength));
}

TEST_F(IniFileTest, KeepsFilePermissions) {
    ASSERT_TRUE(writeBytes(path, "[S]\nA=1\n"));
    // A save that swaps in a newly made file would give it that file's permissions, so the old
    // ones have to be carried over.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    IniFile ini(path);
    ini.writeInteger("S", "A", 2);
    ini.save();
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniFileTest, WritesThroughASymbolicLink) {
    const fs::path realFolder = folder.path() / "real";
    fs::create_directory(realFolder);
    ASSERT_TRUE(writeBytes(realFolder / "target.ini", "[S]\nA=1\n"));
    fs::create_symlink(realFolder / "target.ini", path);

    IniFile ini(path);
    ini.writeInteger("S", "A", 2);
    ini.save();
    // Moving a new file onto the link's own name would turn the link into a regular file and leave
    // the target at A=1. Checking both the link and the target rules that out.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readBytes(realFolder / "target.ini"), "[S]\nA=2\n");
}

TEST_F(IniFileTest, RejectsNamesAndValuesThatWouldBreakTheFile) {
    // Each entry would change the meaning of the written line: ] ends a section name early, =
    // splits a key, a leading [ or ; makes a header or a comment, and a line break starts a new
    // line, such as the header [T]. The sv suffix keeps the NUL in the text: "1\0"sv is two
    // characters long, where a plain literal would stop after the 1.
    const struct {
        std::string_view section;
        std::string_view key;
        std::string_view value;
    } cases[] = {
        {"", "A", "1"},     {"S", "  ", "1"},    {"S]", "A", "1"},     {"S", "A=B", "1"},
        {"S", "[A", "1"},   {"S", ";A", "1"},    {"S", "A", "1\n[T]"}, {"S", "A", "1\r"},
        {"S\nT", "A", "1"}, {"S", "A", "1\0"sv}, {"S", "A\0"sv, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(printable(std::string(c.section) + "/" + std::string(c.key) + "=" +
                               std::string(c.value)));
        IniFile ini(path);
        // No save is called, so the error must come from writeString itself, before the bad text
        // becomes part of the settings.
        expectWriteError(path, [&] { ini.writeString(c.section, c.key, c.value); });
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, FolderThatIsAFileMakesWritesFail) {
    const fs::path blocker = folder.path() / "blocker";
    ASSERT_TRUE(writeBytes(blocker, "not a folder"));
    // The parent of this path is a regular file, so nothing can be opened or created below it, not
    // even by root.
    const fs::path blockedPath = blocker / "settings.ini";
    IniFile blocked(blockedPath);

    EXPECT_EQ(blocked.readInteger("S", "A", 5), 5);
    blocked.writeString("S", "A", "x");
    expectWriteError(blockedPath, [&] { blocked.save(); });
    EXPECT_EQ(readBytes(blocker), "not a folder");
}

TEST_F(IniFileTest, RelativePathIsNamedInFullInErrors) {
    // The write fails whether the working folder is the temporary folder (the "blocker" file
    // stands in the way) or anywhere else (the folder does not exist there).
    const fs::path relative = folder.path().filename() / "blocker" / "settings.ini";
    ASSERT_TRUE(writeBytes(folder.path() / "blocker", "x"));
    // The object gets the relative path, but the error must show it joined to the working folder,
    // so that a reader can find the file.
    const fs::path absolute = fs::current_path() / relative;
    IniFile blocked(relative);
    blocked.writeString("S", "A", "x");
    expectWriteError(absolute, [&] { blocked.save(); });
}

// Lowers the largest file size this process may write, and restores it when dropped.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the code under test can report.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary user
        // could not raise it again in the destructor.
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        applied_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    // The limit goes back up before the signal handler is restored, so the default handler is
    // never in force together with the low limit.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

    bool applied() const { return applied_; }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
    bool applied_ = false;
};

TEST_F(IniFileTest, WriteCutShortKeepsTheFileAndLeavesNoTemporary) {
    const std::string before = "; keep me\n[S]\nA=1\n";
    ASSERT_TRUE(writeBytes(path, before));
    {
        // The limit covers every file the process writes, including a log that the test output may
        // go to, so it is held only for the save.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.applied());
        IniFile ini(path);
        // The value alone is five times the limit, so the save is stopped after some bytes have
        // already been written. A save straight into the settings file would have lost the old
        // text by then.
        ini.writeString("S", "A", std::string(500, 'x'));
        expectWriteError(path, [&] { ini.save(); });
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
}

// UTF-16 with a byte order mark, as some editors save it: read, and written back the same way.
std::string utf16(std::string_view ascii, bool bigEndian) {
    // The mark is U+FEFF in the chosen byte order, which is how a reader tells the two encodings
    // apart.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        // Each character becomes one two-byte unit whose high byte is zero: A gives 00 41 in
        // big-endian and 41 00 in little-endian. This holds for ASCII only.
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

TEST_F(IniFileTest, Utf16FileIsReadAndWrittenBackInItsOwnEncoding) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_TRUE(
            writeBytes(path, utf16("; mine\r\n[Font]\r\nName=Arial\r\nSize=12\r\n", bigEndian)));
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Font", "Name", ""), "Arial");
        ini.writeInteger("Font", "Size", 14);
        // The added section has to be encoded like the rest: plain bytes appended to UTF-16 text
        // would make it unreadable.
        ini.writeString("Window", "WindowState", "Normal");
        ini.save();
        EXPECT_EQ(printable(readBytes(path)),
                  printable(utf16("; mine\r\n[Font]\r\nName=Arial\r\nSize=14\r\n"
                                  "[Window]\r\nWindowState=Normal\r\n",
                                  bigEndian)));
    }
    // Text outside ASCII survives the trip, surrogate pairs included.
    const std::string name = "Caf\xC3\xA9 \xF0\x9F\x98\x80";
    {
        ASSERT_TRUE(writeBytes(path, utf16("[Font]\r\n", false)));
        IniFile ini(path);
        ini.writeString("Font", "Name", name);
        ini.save();
    }
    // The mark shows that the file stayed little-endian UTF-16; the read below alone would also
    // pass if it had been turned into UTF-8.
    EXPECT_EQ(readBytes(path).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(IniFile(path).readString("Font", "Name", ""), name);
}

// A file in the settings file's place that holds no settings, behind a link (one to a font, as
// a user's mistake can leave) or not, is read as no values and never replaced: saving names the
// file and the reason and leaves every byte, and the link, as they were.
TEST_F(IniFileTest, AFileThatHoldsNoSettingsIsReadAsNothingAndNeverReplaced) {
    // The length is given because the text begins with a NUL, at which a string built from the
    // bare literal would end. A Size=12 line follows the font header, so reading 7 below shows
    // that the file is refused by its start, not for want of settings.
    const std::string truetype("\0\1\0\0\0\x0E\0\x80\0\x03\0\x60[Font]\nSize=12\n", 26);
    const struct {
        const char *what;
        std::string bytes;
        bool throughLink;
        const char *reason;
    } cases[] = {
        {"a link to a font", truetype, true, "it starts as a font file does, not as settings"},
        {"a font", truetype, false, "it starts as a font file does, not as settings"},
        {"UTF-16 text with a NUL", utf16("[Font]\r\nSize=12\r\n", false) + std::string(2, '\0'),
         false, "it holds NUL bytes, not settings text"},
        {"a link to a letter", "Dear user,\nthese are no settings.\n", true,
         "it has no line of the form key=value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a link leaves its target alone and frees the name for the next case.
        fs::remove(path);
        const fs::path target = c.throughLink ? folder.path() / "elsewhere" : path;
        ASSERT_TRUE(writeBytes(target, c.bytes));
        if (c.throughLink)
            fs::create_symlink(target, path);
        IniFile ini(path);
        // The reason is known as soon as the file is loaded, before any write; save then puts the
        // same words into its error.
        EXPECT_EQ(ini.whyNoSettings(), c.reason);
        EXPECT_EQ(ini.readInteger("Font", "Size", 7), 7);
        ini.writeInteger("Font", "Size", 9);
        try {
            ini.save();
            ADD_FAILURE() << "saved over it";
        } catch (const fileio::FileError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write \"" + path.string() + "\": " + c.reason + ".");
        }
        EXPECT_EQ(fs::is_symlink(path), c.throughLink);
        // Read through the target's own path, so the bytes are checked even if the link had been
        // replaced.
        EXPECT_EQ(printable(readBytes(target)), printable(c.bytes));
    }
}

TEST_F(IniFileTest, BrokenUtf16IsLeftAloneAndReported) {
    // UTF-16 units take two bytes, so the single extra byte cannot be decoded.
    const std::string broken = utf16("[Font]\r\nSize=12\r\n", false) + "\x41"; // odd length
    ASSERT_TRUE(writeBytes(path, broken));
    IniFile ini(path);
    // The intact Size=12 ahead of the stray byte is not used either: the file counts as a whole or
    // not at all.
    EXPECT_EQ(ini.readInteger("Font", "Size", 7), 7);
    ini.writeInteger("Font", "Size", 14);
    expectWriteError(path, [&] { ini.save(); });
    EXPECT_EQ(readBytes(path), broken);
}

// Runs check as the user nobody when this process is root (root writes into any folder), else as
// this user; returns its exit code.
int runUnprivileged(const std::function<int()> &check) {
    // The child inherits a copy of any output still buffered, which could then be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    // The child leaves through _exit, so it never returns into the test, where its copy of the
    // fixture would remove the folder that the parent still needs.
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd *nobody = ::getpwnam("nobody");
            // The groups must be dropped before the user id, since a process that is no longer
            // root may not change them. Exit code 99 marks a failed switch, apart from the codes
            // that the checks return.
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
                ::setuid(nobody->pw_uid) != 0)
                ::_exit(99);
        }
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal maps to 128 plus its number, as shells do, so a crash with signal 11 gives
    // 139 and cannot pass for a result of check.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(IniFileTest, ReadOnlyFileInAReadOnlyFolderMakesTheSaveFailAndKeepsIt) {
    const std::string before = "[S]\nA=1\n";
    ASSERT_TRUE(writeBytes(path, before));
    // The bits for others matter when the tests run as root: the check then runs as nobody, who
    // does not own the file or the folder.
    fs::permissions(path, fs::perms::owner_read | fs::perms::others_read);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const int code = runUnprivileged([&] {
        IniFile ini(path);
        if (ini.readInteger("S", "A", 0) != 1)
            return 2;
        ini.writeInteger("S", "A", 2);
        try {
            ini.save();
            return 0;
        } catch (const fileio::FileError &e) {
            const bool named = startsWith(e.what(), "Cannot write \"" + path.string() + "\": ");
            return named ? 1 : 3;
        }
    });
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(code, 1) << "1: refused and named the file; 0: no error; 2: unreadable; 3: message";
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
}

TEST_F(IniFileTest, WritableFileInALockedFolderIsRewrittenInPlace) {
    ASSERT_TRUE(writeBytes(path, "; mine\n[Font]\nSize=12\n"));
    // Everyone may write the file, but the folder allows no new names, so a temporary file cannot
    // be made or moved in. Writing into the existing file is the only way left.
    fs::permissions(path, fs::perms::all);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    const int code = runUnprivileged([&] {
        try {
            IniFile ini(path);
            ini.writeInteger("Font", "Size", 9);
            ini.save();
            return 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    });
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(code, 0);
    // The new text is one byte shorter than the old, so a rewrite in place that did not also
    // shorten the file would leave a stray byte at the end.
    EXPECT_EQ(readBytes(path), "; mine\n[Font]\nSize=9\n");
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::all);
}

// A settings path that is no regular file is never opened: reading gives the defaults without
// waiting (a pipe would block an open until a writer came), saving names it and leaves it as it is.
TEST_F(IniFileTest, PathsThatAreNoRegularFileAreNeitherWaitedOnNorReplaced) {
    struct Case {
        const char *name;
        std::function<bool()> make; // false: the machine cannot make it here
        mode_t type;
        const char *reason;
    };
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0666) == 0; }, S_IFIFO,
         "it is a named pipe (FIFO), not a regular file"},
        {"a character device (as root)",
         [&] {
             return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         S_IFCHR, "it is a character device, not a regular file"},
        {"a link to a FIFO",
         [&] {
             const fs::path fifo = folder.path() / "fifo";
             return ::mkfifo(fifo.c_str(), 0666) == 0 && ::symlink(fifo.c_str(), path.c_str()) == 0;
         },
         S_IFIFO, "it is a named pipe (FIFO), not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path);
        // A pipe left by an earlier case would make mkfifo fail with the name taken. Removing a
        // name that does not exist is no error.
        fs::remove(folder.path() / "fifo");
        if (!c.make()) {
            // An ordinary user cannot make the device node, so that case is passed over; as root a
            // failure here is a real one.
            ASSERT_NE(::geteuid(), 0u) << "root can make every kind of file";
            continue; // only root may make device nodes
        }
        // Loading runs on its own thread, so an open that blocks on the pipe shows up as a timeout
        // after ten seconds.
        auto reading = std::async(std::launch::async, [&] {
            IniFile ini(path);
            return ini.readInteger("Font", "Size", 7);
        });
        ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "reading the settings waits on the file";
        EXPECT_EQ(reading.get(), 7);

        IniFile ini(path);
        ini.writeInteger("Font", "Size", 9);
        try {
            ini.save();
            ADD_FAILURE() << "no error";
        } catch (const fileio::FileError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        struct stat st{};
        // stat follows links, so the case of a link to a FIFO expects the type of the pipe, not of
        // the link.
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    }
}

TEST_F(IniFileTest, DanglingLinkGetsItsTargetCreatedAndStaysALink) {
    const fs::path target = folder.path() / "elsewhere.ini";
    // A link may be made before its target exists. Saving must create the file at the far end and
    // not put one in the link's place.
    fs::create_symlink(target, path);
    IniFile ini(path);
    ini.writeInteger("S", "A", 1);
    ini.save();
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readBytes(target), "[S]\nA=1\n");
}

// Counts what happens in a folder: opens of its files, and names created or moved in.
class FolderEvents {
public:
    // IN_NONBLOCK makes read fail once the queue is empty, which ends the loop in take; otherwise
    // it would wait for the next event.
    explicit FolderEvents(const fs::path &folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CREATE | IN_MOVED_TO);
    }
    ~FolderEvents() { ::close(fd_); }
    FolderEvents(const FolderEvents &) = delete;
    FolderEvents &operator=(const FolderEvents &) = delete;

    // Returns how many events of each kind came since the last call.
    std::map<std::string, int> take() {
        std::map<std::string, int> counts;
        // Records are read in place through an inotify_event pointer, hence the alignment. The
        // kernel hands over whole records only, so none is split between two reads.
        alignas(inotify_event) char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                // Kinds that did not occur get no entry, so an empty map means that nothing
                // happened.
                if (event->mask & IN_OPEN)
                    ++counts["open"];
                if (event->mask & IN_CREATE)
                    ++counts["create"];
                if (event->mask & IN_MOVED_TO)
                    ++counts["move in"];
                // Records vary in length: the name follows the fixed part and takes len bytes,
                // padding included.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return counts;
    }

private:
    int fd_;
};

// Loading reads the file once however many keys are read; saving writes one temporary file and
// moves it in once however many keys were set.
TEST_F(IniFileTest, ReadsOnceAndWritesOnce) {
    ASSERT_TRUE(writeBytes(path, "[Font]\nName=Arial\nSize=12\n[Window]\nLeft=1\n"));
    // Watching starts after the file is written, so the test's own create and open are not
    // counted.
    FolderEvents events(folder.path());
    IniFile ini(path);
    for (const char *key : {"Name", "Size", "Bold", "Italic", "Underline", "Strikeout", "Color"})
        ini.readString("Font", key, "");
    for (const char *key : {"Left", "Top", "Width", "Height", "WindowState"})
        ini.readString("Window", key, "");
    // Twelve lookups, some for keys that the file lacks, cost one open. Comparing the whole map
    // also rules out files created or moved in while reading.
    EXPECT_EQ(events.take(), (std::map<std::string, int>{{"open", 1}}));

    for (const char *key : {"Size", "Bold", "Italic", "Underline", "Strikeout", "Color"})
        ini.writeInteger("Font", key, 1);
    for (const char *key : {"Left", "Top", "Width", "Height"})
        ini.writeInteger("Window", key, 2);
    EXPECT_EQ(events.take(), (std::map<std::string, int>{}));
    ini.save();
    const std::map<std::string, int> saved = events.take();
    // at throws when a kind is missing, so a save that moved nothing in fails here too. Opens are
    // left unchecked.
    EXPECT_EQ(saved.at("move in"), 1);
    EXPECT_EQ(saved.at("create"), 1);
}

} // namespace
