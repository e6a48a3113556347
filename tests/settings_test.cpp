#include "ini_file.h"
#include "ini_text.h"
#include "ini_values.h"
#include "printable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_view_literals;

namespace {

// ---------------------------------------------------------------------------------------------
// The settings file on disk

// A fresh folder under the system temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        path_ = fs::temp_directory_path() /
                ("glyphorn-settings-test-" + std::to_string(::getpid()) + "-" +
                 std::to_string(counter++) + "-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    ~TemporaryFolder() {
        std::error_code error;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(path_, error);
    }

    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path &path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::vector<std::string> folderEntries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Runs a write that must fail and checks the error names the file.
template <typename Write> void expectWriteError(const fs::path &path, Write write) {
    try {
        write();
        ADD_FAILURE() << "the write did not throw";
    } catch (const IniError &error) {
        EXPECT_TRUE(startsWith(error.what(), "Cannot write to " + path.string())) << error.what();
    }
}

class IniFileTest : public testing::Test {
protected:
    TemporaryFolder folder;
    fs::path path = folder.path() / "settings.ini";
    IniFile ini{path};
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
    EXPECT_EQ(ini.readString("Font", "Name", "Arial"), "Arial");
    EXPECT_EQ(ini.readInteger("Font", "Size", -12), -12);
    EXPECT_TRUE(ini.readBool("Font", "Bold", true));
    EXPECT_FALSE(ini.readBool("Font", "Bold", false));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, MissingSectionOrKeyGivesDefaults) {
    writeFile(path, "[Font]\nName=Courier\n");
    EXPECT_EQ(ini.readString("Window", "Name", "x"), "x");
    EXPECT_EQ(ini.readString("Font", "Size", "y"), "y");
    EXPECT_EQ(ini.readInteger("Font", "Size", 7), 7);
}

TEST_F(IniFileTest, FolderInsteadOfFileGivesDefaults) {
    fs::create_directory(path);
    EXPECT_EQ(ini.readString("Font", "Name", "Arial"), "Arial");
    expectWriteError(path, [&] { ini.writeString("Font", "Name", "Courier"); });
}

TEST_F(IniFileTest, WritesCreateTheFileAndReadBack) {
    ini.writeString("Font", "Name", "Courier New");
    ini.writeInteger("Font", "Color", -16777208);
    ini.writeBool("Font", "Bold", true);
    ini.writeBool("Font", "Italic", false);
    ini.writeInteger("Window", "Left", 120);

    EXPECT_EQ(readFile(path), "[Font]\nName=Courier New\nColor=-16777208\nBold=1\nItalic=0\n"
                              "[Window]\nLeft=120\n");
    EXPECT_EQ(ini.readString("Font", "Name", ""), "Courier New");
    EXPECT_EQ(ini.readInteger("Font", "Color", 0), -16777208);
    EXPECT_TRUE(ini.readBool("Font", "Bold", false));
    EXPECT_FALSE(ini.readBool("Font", "Italic", true));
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
    writeFile(path, before);
    ini.writeInteger("FONT", "size", 14);
    ini.writeString("Font", "Style", "Bold");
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
    EXPECT_EQ(printable(readFile(path)), printable(expected));
}

TEST_F(IniFileTest, ReadsTypedValuesOrFallsBack) {
    writeFile(path, "[S]\nHex = 0x0C \nWord=twelve\nYes=yes\nOn=2\nOff=0\nQuoted=\"  padded  \"\n");
    EXPECT_EQ(ini.readInteger("S", "Hex", -1), 12);
    EXPECT_EQ(ini.readInteger("S", "Word", -1), -1);
    EXPECT_TRUE(ini.readBool("S", "Yes", true));
    EXPECT_FALSE(ini.readBool("S", "Yes", false));
    EXPECT_TRUE(ini.readBool("S", "On", false));
    EXPECT_FALSE(ini.readBool("S", "Off", true));
    EXPECT_EQ(ini.readString("S", "Quoted", ""), "  padded  ");
}

TEST_F(IniFileTest, LongValueIsStoredWholeAndReadCut) {
    const std::string value(3000, 'v');
    ini.writeString("S", "Long", value);
    EXPECT_EQ(readFile(path), "[S]\nLong=" + value + "\n");
    EXPECT_EQ(ini.readString("S", "Long", ""), value.substr(0, maxIniValueLength));
}

TEST_F(IniFileTest, KeepsFilePermissions) {
    writeFile(path, "[S]\nA=1\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    ini.writeInteger("S", "A", 2);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(IniFileTest, WritesThroughASymbolicLink) {
    const fs::path realFolder = folder.path() / "real";
    fs::create_directory(realFolder);
    writeFile(realFolder / "target.ini", "[S]\nA=1\n");
    fs::create_symlink(realFolder / "target.ini", path);

    ini.writeInteger("S", "A", 2);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readFile(realFolder / "target.ini"), "[S]\nA=2\n");
}

TEST_F(IniFileTest, RejectsNamesAndValuesThatWouldBreakTheFile) {
    const struct {
        std::string_view section;
        std::string_view key;
        std::string_view value;
    } cases[] = {
        {"", "A", "1"},       {"S", "  ", "1"},  {"S]", "A", "1"},
        {"S", "A=B", "1"},    {"S", "[A", "1"},  {"S", ";A", "1"},
        {"S", "A", "1\n[T]"}, {"S", "A", "1\r"}, {"S\nT", "A", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(printable(std::string(c.section) + "/" + std::string(c.key) + "=" +
                               std::string(c.value)));
        expectWriteError(path, [&] { ini.writeString(c.section, c.key, c.value); });
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, FolderThatIsAFileMakesWritesFail) {
    const fs::path blocker = folder.path() / "blocker";
    writeFile(blocker, "not a folder");
    const fs::path blockedPath = blocker / "settings.ini";
    IniFile blocked(blockedPath);

    EXPECT_EQ(blocked.readInteger("S", "A", 5), 5);
    expectWriteError(blockedPath, [&] { blocked.writeString("S", "A", "x"); });
    expectWriteError(blockedPath, [&] { blocked.writeInteger("S", "A", 1); });
    expectWriteError(blockedPath, [&] { blocked.writeBool("S", "A", true); });
    EXPECT_EQ(readFile(blocker), "not a folder");
}

TEST_F(IniFileTest, RelativePathIsNamedInFullInErrors) {
    // The write fails whether the working folder is the temporary folder (the "blocker" file
    // stands in the way) or anywhere else (the folder does not exist there).
    const fs::path relative = folder.path().filename() / "blocker" / "settings.ini";
    writeFile(folder.path() / "blocker", "x");
    const fs::path absolute = fs::current_path() / relative;
    IniFile blocked(relative);
    expectWriteError(absolute, [&] { blocked.writeString("S", "A", "x"); });
}

TEST_F(IniFileTest, ReadOnlyFolderMakesWritesFailAndKeepsTheFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which can write into a read-only folder";
    const std::string before = "[S]\nA=1\n";
    writeFile(path, before);
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);

    expectWriteError(path, [&] { ini.writeInteger("S", "A", 2); });
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(ini.readInteger("S", "A", 0), 1);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
}

// Lowers the largest file size this process may write, and restores it when dropped.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        applied_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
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
    writeFile(path, before);
    {
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.applied());
        expectWriteError(path, [&] { ini.writeString("S", "A", std::string(500, 'x')); });
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
}

} // namespace
