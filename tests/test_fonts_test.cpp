// The tests' font setup: through it fontconfig finds the fonts of the packages install-deps.sh
// installs and the fixtures, and nothing else the machine or its user has, so a missing face is
// always given the same substitute.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

struct ConfigDeleter {
    void operator()(FcConfig *config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// Returns fontconfig set up from the file conf (the system's own setup when empty), its fonts
// read, or nothing when the file cannot be loaded.
Config loadConfig(const std::string &conf) {
    Config config(FcConfigCreate());
    const auto *name = conf.empty() ? nullptr : reinterpret_cast<const FcChar8 *>(conf.c_str());
    if (!FcConfigParseAndLoad(config.get(), name, FcTrue) || !FcConfigBuildFonts(config.get()))
        return nullptr;
    return config;
}

// Returns the files of every font config knows.
std::set<std::string> fontFiles(FcConfig *config) {
    std::set<std::string> files;
    FcPattern *all = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet *set = FcFontList(config, all, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
            files.insert(reinterpret_cast<const char *>(file));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return files;
}

// Returns the family config draws for a request of family.
std::string substituteFor(FcConfig *config, const std::string &family) {
    FcPattern *request = FcNameParse(reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcConfigSubstitute(config, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result;
    FcPattern *match = FcFontMatch(config, request, &result);
    std::string found;
    FcChar8 *name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        found = reinterpret_cast<const char *>(name);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(request);
    return found;
}

// Returns each line command prints, or nothing when it fails.
std::optional<std::set<std::string>> linesOf(const std::string &command) {
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::set<std::string> lines;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += char(c);
        } else {
            lines.insert(line);
            line.clear();
        }
    }
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return lines;
}

// Sets the variable name to value for the life of this object.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const std::string &value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(TestFonts, AreThePackagedFontsAndTheFixturesAlone) {
    const auto packaged =
        linesOf("dpkg-query -L $(sh " GLYPHORN_SOURCE_DIR "/tests/write_fonts_conf.sh --packages)");
    ASSERT_TRUE(packaged) << "dpkg-query cannot list the font packages: are they installed?";
    const Config config = loadConfig(GLYPHORN_TEST_FONTS_CONF);
    ASSERT_TRUE(config);
    const std::set<std::string> files = fontFiles(config.get());
    const fs::path fixtures = fs::canonical(GLYPHORN_FIXTURE_DIR);
    bool dejavu = false, fixture = false;
    for (const std::string &file : files) {
        const bool isFixture = fs::canonical(file).parent_path() == fixtures;
        EXPECT_TRUE(isFixture || packaged->count(file)) << file << " belongs to no font package "
                                                        << "install-deps.sh installs";
        fixture = fixture || isFixture;
        dejavu = dejavu || file == "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }
    EXPECT_TRUE(fixture) << "the fixture fonts are missing";
    EXPECT_TRUE(dejavu) << "DejaVu Sans (fonts-dejavu-core) is missing";
}

// Fonts a user installed for themselves are found through the machine's setup, never through the
// tests'.
TEST(TestFonts, LeaveOutTheFontsInTheUsersFolders) {
    const fs::path home =
        fs::temp_directory_path() / ("glyphorn-fonts-" + std::to_string(::getpid()));
    fs::remove_all(home);
    const fs::path planted[] = {home / ".local/share/fonts/Planted.ttf",
                                home / ".fonts/Planted.ttf"};
    for (const fs::path &file : planted) {
        fs::create_directories(file.parent_path());
        fs::copy_file(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf", file);
    }
    {
        const ScopedVariable homeVariable("HOME", home.string());
        const ScopedVariable data("XDG_DATA_HOME", (home / ".local/share").string());
        const ScopedVariable cache("XDG_CACHE_HOME", (home / ".cache").string());
        const Config machine = loadConfig(std::string());
        ASSERT_TRUE(machine);
        const Config tests = loadConfig(GLYPHORN_TEST_FONTS_CONF);
        ASSERT_TRUE(tests);
        const std::set<std::string> machineFiles = fontFiles(machine.get());
        const std::set<std::string> testFiles = fontFiles(tests.get());
        for (const fs::path &file : planted) {
            EXPECT_TRUE(machineFiles.count(file.string()))
                << file << ": the machine's setup does not look there, so this proves nothing";
            EXPECT_FALSE(testFiles.count(file.string())) << file;
        }
    }
    fs::remove_all(home);
}

// A face the tests ask for that is not installed is drawn with the same substitute on every
// machine: with the Noto fonts installed, the machine's own setup picks Noto Sans for the first.
TEST(TestFonts, GiveEveryMissingFaceTheSameSubstitute) {
    const Config config = loadConfig(GLYPHORN_TEST_FONTS_CONF);
    ASSERT_TRUE(config);
    const struct {
        const char *asked, *drawn;
    } cases[] = {
        {"MS Sans Serif", "DejaVu Sans"},
        {"sans-serif", "DejaVu Sans"},
        {"serif", "DejaVu Serif"},
        {"monospace", "DejaVu Sans Mono"},
        {"Helvetica", "Nimbus Sans"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(substituteFor(config.get(), c.asked), c.drawn) << c.asked;
}
