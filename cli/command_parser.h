// The option parser of one glyphorn-cli command, with a usage line that names the command.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cli {

// One option of a command, as the command line takes it and its help lists it.
struct OptionDefinition {
    // Makes an option; without valueName it takes no value.
    OptionDefinition(std::string name, std::string description, std::string valueName = {},
                     std::string defaultValue = {}, char shortName = 0)
        : name(std::move(name)), description(std::move(description)),
          valueName(std::move(valueName)), defaultValue(std::move(defaultValue)),
          shortName(shortName) {}

    // The long name, typed after "--".
    std::string name;
    // What the help says of it.
    std::string description;
    // The name of its value in the help, or an empty string for an option that takes no value.
    std::string valueName;
    // The value it has when not given.
    std::string defaultValue;
    // The one-letter name typed after "-", or 0 when there is none.
    char shortName;
};

// The options and positional arguments of one command line, as parsed.
class ParsedOptions {
public:
    // Returns true when the option with long name name was given.
    bool isSet(const std::string &name) const;

    // Returns the value last given to the option with long name name, else its default value.
    const std::string &value(const std::string &name) const;

    // Returns the arguments that are no option or option value, in their order.
    const std::vector<std::string> &positional() const { return positional_; }

private:
    friend class CommandParser;

    // What the command line says of one declared option.
    struct Found {
        bool set = false;
        std::string value;
    };

    // Returns what was found of the declared option name; throws std::logic_error for an
    // undeclared one, a fault of the command's code.
    const Found &option(const std::string &name) const;

    std::map<std::string, Found> options_;
    std::vector<std::string> positional_;
};

// A parser for one command; its help text starts with "Usage: glyphorn-cli <command>".
class CommandParser {
public:
    // Makes a parser with the help and version options for command name; positional is the
    // positional part of the usage line ("FILE TEXT -o PNG"), or empty.
    CommandParser(std::string name, std::string description, std::string positional = {});

    // Adds options, listed in the help in this order after the help and version options.
    void addOptions(const std::vector<OptionDefinition> &options);

    // Adds a positional argument to the help's list of arguments.
    void addPositionalArgument(const std::string &name, const std::string &description);

    // Returns the help text, whose first line is the usage line naming the command.
    std::string helpText() const;

    // Parses arguments (the program name, the command, the rest) and sets usage to the help text;
    // returns the options found, or an empty optional when help or version was printed. Throws
    // UsageError when the arguments do not parse. Options may come before, between and after
    // positional arguments; "--" ends the options.
    std::optional<ParsedOptions> parse(const std::vector<std::string> &arguments,
                                       std::string &usage) const;

private:
    // The mistakes found in a command line.
    struct Mistakes {
        std::vector<std::string> unknown; // option names as typed
        std::string valueError;           // the last missing or unexpected value

        // Throws UsageError for the mistakes, a value error before unknown options.
        void throwIfAny() const;
    };

    // Returns the options and positional arguments of arguments (the program name, then the
    // command's own); throws UsageError with the first line of the error. getopt_long also takes
    // an unambiguous beginning of a long name; this parser does not, so that a new option never
    // changes what an old command line means.
    ParsedOptions parseOptions(const std::vector<std::string> &arguments) const;

    // Adds to mistakes what getopt_long's code (':' for a missing value, '?' otherwise) says
    // about argument, the one it was reading.
    void noteMistake(int code, const char *argument, Mistakes &mistakes) const;

    std::string command_;
    std::string description_;
    std::string syntax_;
    std::vector<OptionDefinition> options_;
    std::vector<std::pair<std::string, std::string>> positionalHelp_; // name, description
};

// Runs a command called name that takes no arguments and prints the lines lines() returns, one a
// line, with description as its help; sets usage to the help text and returns the exit code.
// Throws UsageError for any positional argument.
int runListing(const std::string &name, const std::string &description,
               const std::function<std::vector<std::string>()> &lines,
               const std::vector<std::string> &arguments, std::string &usage);

} // namespace cli
