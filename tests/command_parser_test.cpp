// The command line's parser and a command run in-process, as the program runs them: the
// arguments are the program's name, the command's and its own.
#include "cli/cli_errors.h"
#include "cli/command_parser.h"
#include "cli/encodings_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each call builds a fresh parser, so no test sees options or results left by another.
cli::CommandParser convertLike() {
    cli::CommandParser parser("convert", "Writes a file.", "[FILE]");
    // The fields are the long name, help text, value name, default and short letter. "bold" has no
    // value name, so it is a flag; "output" has an empty default and can also be given as -o.
    parser.addOptions({{"size", "Size in points.", "points", "10"},
                       {"bold", "Bold."},
                       {"output", "File to write.", "file", {}, 'o'}});
    return parser;
}

} // namespace

TEST(CommandParser, TakesOptionsAnywhereAndKeepsTheRestInOrder) {
    std::string usage;
    const auto parsed = convertLike().parse(
        {"glyphorn-cli", "convert", "a.ttf", "--size", "12", "-o", "x.gdf", "--bold", "--", "--c"},
        usage);
    // The result is empty when there is no command to run, so this must stop the test before the
    // lines below dereference it.
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isSet("bold"));
    EXPECT_EQ(parsed->value("size"), "12");
    EXPECT_EQ(parsed->value("output"), "x.gdf");
    // "12" and "x.gdf" are consumed as option values, while "--" ends the options and is itself
    // dropped, so "--c" stays as a plain argument instead of failing as an unknown option.
    EXPECT_EQ(parsed->positional(), (std::vector<std::string>{"a.ttf", "--c"}));
    EXPECT_EQ(usage.rfind("Usage: glyphorn-cli convert", 0), 0u) << usage;
}

TEST(CommandParser, AnOptionNotGivenHasItsDefault) {
    std::string usage;
    const auto parsed = convertLike().parse({"glyphorn-cli", "convert"}, usage);
    ASSERT_TRUE(parsed);
    // isSet tells a given option from a defaulted one, which value alone cannot.
    EXPECT_FALSE(parsed->isSet("size"));
    EXPECT_EQ(parsed->value("size"), "10");
    EXPECT_FALSE(parsed->isSet("bold"));
}

TEST(CommandParser, MistakesAreUsageErrors) {
    struct Case {
        const char *what;
        std::vector<std::string> arguments;
        const char *said; // part of the message
    };
    const Case cases[] = {
        {"an unknown option", {"glyphorn-cli", "convert", "--weight", "3"}, "weight"},
        {"a missing value", {"glyphorn-cli", "convert", "--size"}, "size"},
        {"a value for an option that takes none", {"glyphorn-cli", "convert", "--bold=1"}, "bold"},
        // A beginning of a long name is not taken for it: a new option never changes an old
        // command line.
        {"an abbreviation", {"glyphorn-cli", "convert", "--siz", "12"}, "siz"},
    };
    for (const Case &c : cases) {
        std::string usage;
        try {
            convertLike().parse(c.arguments, usage);
            // Reached only if parse returned without throwing; the failure is recorded and the
            // loop goes on to the remaining cases.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const cli::UsageError &e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

TEST(CommandParser, HelpIsNoCommandToRun) {
    std::string usage;
    testing::internal::CaptureStdout();
    const auto parsed = convertLike().parse({"glyphorn-cli", "convert", "--help"}, usage);
    // Ends the capture before the checks, so that their failure messages reach the real output.
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(parsed);
    EXPECT_NE(printed.find("--size <points>"), std::string::npos) << printed;
}

TEST(Commands, EncodingsRefusesArgumentsInProcess) {
    std::string usage;
    EXPECT_THROW(cli::runEncodings({"glyphorn-cli", "encodings", "extra"}, usage), cli::UsageError);
    testing::internal::CaptureStdout();
    EXPECT_EQ(cli::runEncodings({"glyphorn-cli", "encodings"}, usage), 0);
    const std::string listed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, and the newline makes the
    // whole first line count.
    EXPECT_EQ(listed.rfind("windows-1252\n", 0), 0u) << listed.substr(0, 80);
}
