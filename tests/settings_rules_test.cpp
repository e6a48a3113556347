// The settings file's value and text rules: no file involved, so they run on every platform.
#include "settings/ini_text.h"
#include "settings/ini_values.h"
#include "settings/settings_location.h"
#include "tests/printable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// ---------------------------------------------------------------------------------------------
// Values

struct IntegerCase {
    // A view keeps the length of a text with a NUL in it: "1\0"sv is two characters and has to be
    // rejected, while the same literal without sv would end at the NUL and pass as 1.
    std::string_view text;
    // Empty when the text has to be rejected, which is a different result from the number 0.
    std::optional<std::int32_t> expected;
};

// Blanks may stand before a number but not after it, so " 12" is 12 and "12 " is rejected. One
// sign may follow the blanks, and a hexadecimal prefix (0x, x or $, in either case) comes after
// the sign: "-$10" is -16, "0x-5" is rejected.
TEST(IniValues, ParsesIntegersOrRejectsThem) {
    // Decimal numbers have to fit the signed range, but hexadecimal ones are taken as 32-bit
    // patterns: 0xFF000008 is 4278190088, less 4294967296 gives -16777208. A minus then negates
    // that result, so "-$FFFFFFFF" is -(-1) = 1. Leading zeros do not count towards the width:
    // $00000000FFFFFFFF still fits, 0x100000000 needs a 33rd bit and is rejected.
    const IntegerCase cases[] = {
        {"12", 12},
        {"0", 0},
        {"007", 7},
        {"-0", 0},
        {" 12", 12},
        {"  -5", -5},
        {"\t7", 7},
        {"+7", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x0C", 12},
        {"0X0c", 12},
        {"$FF", 255},
        {"$ff", 255},
        {"x1A", 26},
        {"X1a", 26},
        {"0x0", 0},
        {"$0000000000", 0},
        {"0x7FFFFFFF", INT32_MAX},
        {"0x80000000", INT32_MIN},
        {"0xFFFFFFFF", -1},
        {"$FFFFFFFF", -1},
        {"0xFF000008", -16777208},
        {"0x000000010", 16},
        {"$00000000FFFFFFFF", -1},
        {"0x100000000", std::nullopt},
        {"-$10", -16},
        {"+$10", 16},
        {"-0x80000000", INT32_MIN},
        {"-$FFFFFFFF", 1},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"twelve", std::nullopt},
        {"1 2", std::nullopt},
        {"12px", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"1e3", std::nullopt},
        {"1\0"sv, std::nullopt},
        {"$", std::nullopt},
        {"x", std::nullopt},
        {"0x", std::nullopt},
        {"0x-5", std::nullopt},
        {"$G", std::nullopt},
        {"0b101", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"- 5", std::nullopt},
        {"--5", std::nullopt},
    };
    for (const IntegerCase &c : cases) {
        SCOPED_TRACE(printable(c.text));
        // An empty optional equals only another empty one, so a parser that returned 0 for bad
        // text would fail here.
        EXPECT_EQ(parseIniInteger(c.text), c.expected);
    }
}

struct FlagCase {
    std::string_view text;
    // Three outcomes: on, off, or empty for a text that is no integer.
    std::optional<bool> expected;
};

// A flag follows the integer rules and is true for any number but 0, so "-1" and "$10" are true
// while the words "yes" and "true" are rejected. 0x100000000 has to be rejected too: cut to 32
// bits it would be 0 and pass for false.
TEST(IniValues, ParsesFlagsAsIntegers) {
    const FlagCase cases[] = {
        {"1", true},        {"0", false},          {"2", true},
        {"-1", true},       {"0x0", false},        {"$10", true},
        {" 0", false},      {"yes", std::nullopt}, {"true", std::nullopt},
        {"", std::nullopt}, {"0 1", std::nullopt}, {"0x100000000", std::nullopt},
    };
    for (const FlagCase &c : cases) {
        SCOPED_TRACE(printable(c.text));
        EXPECT_EQ(parseIniFlag(c.text), c.expected);
    }
}

TEST(IniValues, FormatsIntegersAsSignedDecimalThatReadsBack) {
    // Both ends of the range are here because INT32_MIN has no positive counterpart in 32 bits: a
    // formatter that negates first and then writes the digits would overflow on it.
    const std::int32_t values[] = {0, 1, -1, 255, -16777208, INT32_MAX, INT32_MIN};
    for (std::int32_t value : values) {
        SCOPED_TRACE(value);
        const std::string text = formatIniInteger(value);
        EXPECT_EQ(text, std::to_string(value));
        // The written form has to be one the parser accepts, or a saved number would be lost at
        // the next read.
        EXPECT_EQ(parseIniInteger(text), value);
    }
}

TEST(IniValues, FormatsFlagsAsOneOrZero) {
    EXPECT_EQ(formatIniFlag(true), "1");
    EXPECT_EQ(formatIniFlag(false), "0");
}

// ---------------------------------------------------------------------------------------------
// Finding values in file contents

constexpr std::string_view sampleText = "; comment=not a key\n"
                                        "# hash=not a key\n"
                                        "top=before any section\n"
                                        "[Window]\n"
                                        "Left=10\n"
                                        " Width = 640 \n"
                                        "Caption=\"Quoted text\"\n"
                                        "Single='single'\n"
                                        "Mixed=\"mixed'\n"
                                        "Lone=\"\n"
                                        "Empty=\n"
                                        "Blank=   \n"
                                        "Junk line without equals\n"
                                        "[window]\n"
                                        "Left=999\n"
                                        "Height=480\n"
                                        "[ Font ]\n"
                                        "Name=Courier New\n"
                                        "Equation=a=b\n"
                                        "NAME=second\n"
                                        "[Broken header\n"
                                        "Size=12\n";

struct FindCase {
    std::string_view section;
    std::string_view key;
    // An empty string means the key is there with nothing after the equals sign; an empty optional
    // means there is no such key.
    std::optional<std::string> expected;
};

// Names are trimmed and matched without regard to case, and the first match wins. Only the first
// section of a name is searched, so Height, which stands under the second [window], is not found
// in Window. "[Broken header" lacks its bracket and starts no section, so Size=12 still belongs to
// Font.
TEST(IniText, FindsValuesByTheReadingRules) {
    // A line is split at its first equals sign, so Equation gives "a=b". Quotes are removed only
    // as a matching pair around the value: "mixed' keeps both of its marks, and a single quote
    // mark stays as it is. Keys in comments or before the first section are not found, not even
    // with an empty section name.
    const FindCase cases[] = {
        {"Window", "Left", "10"},
        {"WINDOW", "left", "10"},
        {" Window ", " Left ", "10"},
        {"Window", "Width", "640"},
        {"Window", "Caption", "Quoted text"},
        {"Window", "Single", "single"},
        {"Window", "Mixed", "\"mixed'"},
        {"Window", "Lone", "\""},
        {"Window", "Empty", ""},
        {"Window", "Blank", ""},
        {"Window", "Height", std::nullopt},
        {"Window", "Junk line without equals", std::nullopt},
        {"Window", "Missing", std::nullopt},
        {"Window", "; comment", std::nullopt},
        {"Window", "top", std::nullopt},
        {"Font", "Name", "Courier New"},
        {"font", "name", "Courier New"},
        {"Font", "Equation", "a=b"},
        {"Font", "Size", "12"},
        {"Missing", "Left", std::nullopt},
        {"", "top", std::nullopt},
        {"Window", "", std::nullopt},
    };
    for (const FindCase &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + std::string(c.key));
        EXPECT_EQ(findIniValue(sampleText, c.section, c.key), c.expected);
    }
}

TEST(IniText, FindsValuesInFilesWithCarriageReturnsOrByteOrderMark) {
    // The carriage return has to go along with the blank before it, or the value would read as
    // "two \r".
    EXPECT_EQ(findIniValue("[Main]\r\nKey=1\r\nOther = two \r\n", "Main", "Other"), "two");
    // The mark's three bytes stand before the bracket; if they were not skipped, the first line
    // would not be seen as a header and Key would belong to no section.
    EXPECT_EQ(findIniValue("\xEF\xBB\xBF[Main]\nKey=1\n", "Main", "Key"), "1");
    // The last line counts even without a line end.
    EXPECT_EQ(findIniValue("[Main]\nKey=1", "Main", "Key"), "1");
}

// The order matters. A value of exactly the maximum length takes two more characters when quoted;
// cutting first would drop the closing quote, and the opening one would then stay in the value.
TEST(IniText, CutsLongValuesAfterRemovingQuotes) {
    const std::string longValue(3000, 'a');
    const std::string fits(maxIniValueLength, 'b');
    // One character over the limit once its quotes are off, so just the final c is lost.
    const std::string tooLong = fits + "c";
    const struct {
        std::string stored;
        std::string expected;
    } cases[] = {
        {longValue, longValue.substr(0, maxIniValueLength)},
        {fits, fits},
        {"\"" + fits + "\"", fits},
        {"\"" + tooLong + "\"", fits},
    };
    for (const auto &c : cases) {
        // The length is enough to tell the cases apart and keeps thousands of letters out of a
        // failure message.
        SCOPED_TRACE(c.stored.size());
        EXPECT_EQ(findIniValue("[S]\nK=" + c.stored + "\n", "S", "K"), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Setting values in file contents

struct SetCase {
    const char *what;
    std::string_view before;
    std::string_view section;
    std::string_view key;
    std::string_view value;
    // The whole contents expected after the change, not only the line that was set.
    std::string_view after;
};

// Replacing keeps a line up to its equals sign and drops the rest, blanks included: "  Left = 10
// " set to 5 becomes "  Left =5". The line's own ending stays, so a last line without one still
// has none afterwards.
TEST(IniText, SetsOneValueAndKeepsEverythingElse) {
    const std::string_view bom = "\xEF\xBB\xBF";
    // A new key goes after the last key of its section, ahead of blank lines and comments, or
    // right under the header when the section has no key. A missing section is added at the end.
    // Added lines take the ending the file uses, and an unterminated last line is ended first, or
    // "A=1" and "B=2" would run together.
    const SetCase cases[] = {
        {"replaces only the value",
         "; settings\n[Window]\nLeft=10\n# note\nTop=20\n\n[Font]\n"
         "Name=Arial\njunk\n",
         "Window", "Top", "35",
         "; settings\n[Window]\nLeft=10\n# note\nTop=35\n\n[Font]\nName=Arial\njunk\n"},
        {"matches names without regard to case", "[Window]\nLeft=10\n", "WINDOW", "LEFT", "5",
         "[Window]\nLeft=5\n"},
        {"trims given names", "[Window]\nLeft=10\n", " Window ", " Left ", "5",
         "[Window]\nLeft=5\n"},
        {"keeps the text before the equals sign", "[W]\n  Left = 10  \n", "W", "Left", "5",
         "[W]\n  Left =5\n"},
        {"keeps carriage returns on a replaced line", "[W]\r\nA=1\r\nB=2\r\n", "W", "A", "9",
         "[W]\r\nA=9\r\nB=2\r\n"},
        {"replaces the first of two equal keys", "[W]\nA=1\na=2\n", "W", "A", "3",
         "[W]\nA=3\na=2\n"},
        {"appends a key after the last key when a section follows", "[W]\nA=1\nB=2\n\n[F]\nN=x\n",
         "W", "C", "3", "[W]\nA=1\nB=2\nC=3\n\n[F]\nN=x\n"},
        {"appends a key before trailing comments", "[W]\nA=1\n; end of W\n[F]\n", "W", "C", "3",
         "[W]\nA=1\nC=3\n; end of W\n[F]\n"},
        {"appends a key right after the header of an empty section", "[W]\n\n[F]\n", "W", "A", "1",
         "[W]\nA=1\n\n[F]\n"},
        {"does not take a commented key for a key", "[W]\n;A=1\n", "W", "A", "2",
         "[W]\nA=2\n;A=1\n"},
        {"does not take a key before any section", "A=1\n[W]\n", "W", "A", "2", "A=1\n[W]\nA=2\n"},
        {"uses the first section of a name", "[W]\nA=1\n[w]\nB=2\n", "W", "B", "3",
         "[W]\nA=1\nB=3\n[w]\nB=2\n"},
        {"appends a key with carriage returns", "[W]\r\nA=1\r\n", "W", "B", "2",
         "[W]\r\nA=1\r\nB=2\r\n"},
        {"ends an unterminated last line before a new key", "[W]\nA=1", "W", "B", "2",
         "[W]\nA=1\nB=2\n"},
        {"replaces a value on an unterminated last line", "[W]\nA=1", "W", "A", "2", "[W]\nA=2"},
        {"appends a missing section at the end", "[W]\nA=1\n", "F", "N", "x",
         "[W]\nA=1\n[F]\nN=x\n"},
        {"ends an unterminated last line before a new section", "[W]\nA=1", "F", "N", "x",
         "[W]\nA=1\n[F]\nN=x\n"},
        {"appends a section with carriage returns", "[W]\r\nA=1\r\n", "F", "N", "x",
         "[W]\r\nA=1\r\n[F]\r\nN=x\r\n"},
        {"starts empty contents", "", " F ", " N ", "x", "[F]\nN=x\n"},
        {"keeps a byte order mark alone", bom, "F", "N", "x", "\xEF\xBB\xBF[F]\nN=x\n"},
        {"keeps a byte order mark before a section", "\xEF\xBB\xBF[W]\nA=1\n", "W", "A", "2",
         "\xEF\xBB\xBF[W]\nA=2\n"},
        {"writes an empty value", "[W]\nA=1\n", "W", "A", "", "[W]\nA=\n"},
    };
    for (const SetCase &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string after = setIniValue(c.before, c.section, c.key, c.value);
        EXPECT_EQ(printable(after), printable(c.after));
        // Reading back with the same names ties the two functions together: both have to trim,
        // ignore case and pick the first section and key alike. If setIniValue changed the second
        // [w] instead, its new value would not be found.
        EXPECT_EQ(findIniValue(after, c.section, c.key), std::string(c.value));
    }
}

// What may stand in the settings file's place (a link to a font, a picture saved under the
// wrong name) is told from settings by its first bytes and its lines, so that it is never
// replaced; hand-edited settings, odd as they may be, still count.
TEST(IniText, TellsFilesThatHoldNoSettingsFromSettings) {
    // Known beginnings count before anything else: the BDF and SVG cases contain equals signs yet
    // are refused, and the TrueType case is reported as a font although it holds NUL bytes.
    // Control bytes are allowed inside a value but not on other lines. A file with only blanks,
    // comments and section headers passes, while stray text needs at least one line with a named
    // key, so "=1" is not enough.
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        const char *what;
        // Contents with NUL bytes are built with an explicit length, since a string made from a
        // bare literal ends at the first NUL. That length has to be corrected when such a literal
        // is edited.
        std::string bytes;
        // Only a part of the message, looked for anywhere in it.
        const char *reason; // nullptr: a settings file
    } cases[] = {
        {"an empty file", "", nullptr},
        {"only a byte order mark", bom, nullptr},
        {"blank lines, comments and a section", "\n; mine\n# too\n[Font]\r\n\t\n", nullptr},
        {"one key among stray lines", "junk\n[Font]\nSize=12\nmore junk", nullptr},
        {"a key before any section, carriage returns", "A=1\r\n", nullptr},
        {"Latin-1 text", "[Font]\nName=Caf\xE9\n", nullptr},
        {"a TrueType font", std::string("\0\1\0\0\0\x0B\0\x80", 8), "as a font file does"},
        {"an OpenType font", "OTTO\x01", "as a font file does"},
        {"a collection", "ttcf", "as a font file does"},
        {"a PCF font",
         "\x01"
         "fcp\x09",
         "as a font file does"},
        {"a BDF font with an equals sign in a comment", "STARTFONT 2.1\nCOMMENT a=b\nFONT x\n",
         "as a font file does"},
        {"a PFA font", "%!PS-AdobeFont-1.0: X\n/a=b\n", "as a font file does"},
        {"a PFB font", "\x80\x01\x10\x02", "as a font file does"},
        {"a gzipped PCF font", "\x1F\x8B\x08", "as a font file does"},
        {"a PNG picture", "\x89PNG\r\n\x1A\n", "as a picture file does"},
        {"an SVG picture", "<svg width=\"10\"\nheight=\"10\">", "as a picture file does"},
        {"an XML file", "<?xml version=\"1.0\"?>\n<fontconfig/>", "as an XML file does"},
        {"a NUL among keys", std::string("[Font]\nSize=12\0\n", 16), "holds NUL bytes"},
        {"a GD font", std::string("\xE0\0\0\0 \0\0\0", 8), "holds NUL bytes"},
        {"a control byte in a value", "[Preview]\nSample=a\x02\x1B\n", nullptr},
        {"a control byte outside the values", "[Font]\nSize=12\n\x02\x03\n", "holds control bytes"},
        {"text without a key", "Dear diary,\nno settings today.\n",
         "no line of the form key=value"},
        {"a key with an empty name only", "=1\n", "no line of the form key=value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::string> why = whyNotIniText(c.bytes);
        if (!c.reason) {
            EXPECT_EQ(why, std::nullopt);
            continue;
        }
        // This has to be an ASSERT, which leaves the test: the next line reads through the
        // optional, and that is undefined when it is empty.
        ASSERT_TRUE(why.has_value());
        EXPECT_NE(why->find(c.reason), std::string::npos) << *why;
    }
}

} // namespace

// An installed copy keeps its settings in the user's config folder, and without a home keeps
// none, saying so, instead of writing at the root of the file system or in the working folder.
TEST(UserSettingsFile, IsInTheUsersConfigFolderOrNowhere) {
    // XDG_CONFIG_HOME is used as it is, HOME with .config added. Either one counts only when it is
    // an absolute path other than the root; otherwise the next is tried, and "//" is the root as
    // well. A slash at the end is not doubled: "/srv/conf/" gives
    // "/srv/conf/Glyphorn/settings.ini".
    const struct {
        const char *name;
        // A variable left out of the map is unset, which differs from one mapped to an empty
        // string; the cases cover both.
        std::map<std::string, std::string> environment;
        std::string path; // empty: no file
    } cases[] = {
        {"HOME alone", {{"HOME", "/home/ann"}}, "/home/ann/.config/Glyphorn/settings.ini"},
        {"XDG_CONFIG_HOME first",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/srv/conf/"}},
         "/srv/conf/Glyphorn/settings.ini"},
        {"an empty XDG_CONFIG_HOME counts as unset",
         {{"HOME", "/home/ann/"}, {"XDG_CONFIG_HOME", ""}},
         "/home/ann/.config/Glyphorn/settings.ini"},
        {"a relative XDG_CONFIG_HOME is ignored",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "conf"}},
         "/home/ann/.config/Glyphorn/settings.ini"},
        {"XDG_CONFIG_HOME without HOME",
         {{"XDG_CONFIG_HOME", "/run/user/1/conf"}},
         "/run/user/1/conf/Glyphorn/settings.ini"},
        {"neither set (env -i, a service)", {}, ""},
        {"HOME empty", {{"HOME", ""}}, ""},
        {"HOME relative", {{"HOME", "ann"}}, ""},
        {"HOME the root of the file system", {{"HOME", "/"}}, ""},
        {"both the root", {{"HOME", "//"}, {"XDG_CONFIG_HOME", "/"}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup is passed in, so the cases supply their own variables and the test does not
        // have to change those of the running process.
        const UserSettingsFile file =
            UserSettingsFileFrom([&c](const std::string &name) -> std::optional<std::string> {
                const auto found = c.environment.find(name);
                if (found == c.environment.end())
                    return std::nullopt;
                // A variable that is set but empty comes back as an empty string, not as unset, so
                // it is left to UserSettingsFileFrom to treat the two alike.
                return found->second;
            });
        EXPECT_EQ(file.Path, c.path);
        // Path and WhyNone exclude each other: a file comes without a reason, and no file comes
        // with the message.
        if (c.path.empty())
            EXPECT_EQ(file.WhyNone, "Settings are not kept: no home folder");
        else
            EXPECT_EQ(file.WhyNone, "");
    }
}
