#include "cli/command_parser.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "glyphorn_version.h"

#include <getopt.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace cli {
namespace {

// The help and version options every command has, listed first in its help.
const std::vector<OptionDefinition> kStandardOptions = {
    {"help", "Displays help on commandline options.", {}, {}, 'h'},
    {"help-all", "Displays help on commandline options, as --help does.", {}, {}, 0},
    {"version", "Displays version information.", {}, {}, 'v'},
};

// getopt_long's code for the long option at index i of a parser's list; above every character,
// so it cannot be mistaken for a short option.
constexpr int kLongOptionCode = 0x100;

// The widest the help's lines get, and the widest its column of option names.
constexpr std::size_t kHelpWidth = 79;
constexpr std::size_t kMaxNameColumn = 50;

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns the names of option as its help lists them: "-o, --output <file>".
std::string helpNames(const OptionDefinition &option) {
    std::string names;
    if (option.shortName)
        names = std::string("-") + option.shortName + ", ";
    names += "--" + option.name;
    if (!option.valueName.empty())
        names += " <" + option.valueName + ">";
    return names;
}

// Returns the help lines of one entry: names in a column nameWidth wide, then description
// wrapped at spaces to end by column kHelpWidth, each further line under the first.
std::string helpEntry(const std::string &names, std::size_t nameWidth,
                      const std::string &description) {
    std::size_t nameIndex = 0;
    // Names wider than the column continue on the following lines.
    const auto nextNameSection = [&] {
        std::string section = names.substr(std::min(nameIndex, names.size()), nameWidth);
        nameIndex += section.size();
        section.resize(std::max(section.size(), nameWidth), ' ');
        return section;
    };
    std::string text;
    const std::ptrdiff_t length = static_cast<std::ptrdiff_t>(description.size());
    const std::ptrdiff_t max = static_cast<std::ptrdiff_t>(kHelpWidth - (2 + nameWidth + 1));
    std::ptrdiff_t lineStart = 0, lastBreakable = -1, x = 0;
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        ++x;
        const char c = description[static_cast<std::size_t>(i)];
        if (isSpace(c))
            lastBreakable = i;
        std::ptrdiff_t breakAt = -1, nextLineStart = -1;
        if (x > max && lastBreakable != -1) {
            breakAt = lastBreakable; // past the width, at the last space
            nextLineStart = lastBreakable + 1;
        } else if ((x > max - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = i + 1; // a word wider than the column, or the end of the text
            nextLineStart = breakAt;
        } else if (c == '\n') {
            breakAt = i;
            nextLineStart = i + 1;
        }
        if (breakAt == -1)
            continue;
        text += "  " + nextNameSection() + ' ';
        text += description.substr(static_cast<std::size_t>(lineStart),
                                   static_cast<std::size_t>(breakAt - lineStart)) +
                '\n';
        x = 0;
        lastBreakable = -1;
        lineStart = nextLineStart;
        if (lineStart < length && isSpace(description[static_cast<std::size_t>(lineStart)]))
            ++lineStart; // a line does not start with a space
        i = lineStart;
    }
    while (nameIndex < names.size())
        text += "  " + nextNameSection() + '\n';
    return text;
}

// Returns the long name typed in argument "--name" or "--name=value".
std::string typedLongName(const char *argument) {
    std::string name(argument);
    name.erase(0, std::min<std::size_t>(2, name.size()));
    return name.substr(0, name.find('='));
}

} // namespace

void CommandParser::Mistakes::throwIfAny() const {
    if (!valueError.empty())
        throw UsageError(valueError);
    if (unknown.size() == 1)
        throw UsageError("Unknown option '" + unknown.front() + "'.");
    if (!unknown.empty()) {
        std::string list;
        for (const std::string &name : unknown)
            list += (list.empty() ? "" : ", ") + name;
        throw UsageError("Unknown options: " + list + ".");
    }
}

const ParsedOptions::Found &ParsedOptions::option(const std::string &name) const {
    const auto it = options_.find(name);
    if (it == options_.end())
        throw std::logic_error("option --" + name + " was not declared");
    return it->second;
}

bool ParsedOptions::isSet(const std::string &name) const {
    return option(name).set;
}

const std::string &ParsedOptions::value(const std::string &name) const {
    return option(name).value;
}

CommandParser::CommandParser(std::string name, std::string description, std::string positional)
    : command_(std::move(name)), description_(std::move(description)),
      syntax_(std::move(positional)), options_(kStandardOptions) {}

void CommandParser::addOptions(const std::vector<OptionDefinition> &options) {
    options_.insert(options_.end(), options.begin(), options.end());
}

void CommandParser::addPositionalArgument(const std::string &name, const std::string &description) {
    positionalHelp_.emplace_back(name, description);
}

std::string CommandParser::helpText() const {
    std::string text = std::string("Usage: ") + kProgram + ' ' + command_ + " [options]";
    if (!syntax_.empty())
        text += ' ' + syntax_;
    text += '\n';
    if (!description_.empty())
        text += description_ + '\n';
    text += "\nOptions:\n";
    std::size_t nameWidth = 0;
    for (const OptionDefinition &option : options_)
        nameWidth = std::max(nameWidth, helpNames(option).size());
    nameWidth = std::min(kMaxNameColumn, nameWidth + 1);
    for (const OptionDefinition &option : options_)
        text += helpEntry(helpNames(option), nameWidth, option.description);
    if (!positionalHelp_.empty()) {
        text += "\nArguments:\n";
        for (const auto &[name, description] : positionalHelp_)
            text += helpEntry(name, nameWidth, description);
    }
    return text;
}

ParsedOptions CommandParser::parseOptions(const std::vector<std::string> &arguments) const {
    ParsedOptions parsed;
    // '-': positional arguments come back in place, whatever POSIXLY_CORRECT says; ':': a missing
    // value is told apart from an unknown option.
    std::string shortOptions = "-:";
    std::vector<option> longOptions;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const OptionDefinition &definition = options_[i];
        const bool takesValue = !definition.valueName.empty();
        parsed.options_[definition.name] = {false, definition.defaultValue};
        if (definition.shortName)
            shortOptions += std::string(1, definition.shortName) + (takesValue ? ":" : "");
        longOptions.push_back({definition.name.c_str(),
                               takesValue ? required_argument : no_argument, nullptr,
                               kLongOptionCode + static_cast<int>(i)});
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    // getopt_long wants writable strings; these copies outlive the parse.
    std::vector<std::string> storage = arguments;
    std::vector<char *> argv;
    for (std::string &argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    Mistakes mistakes;
    opterr = 0;
    optind = 0; // start afresh: a process may parse more than one command line
    int code = 0;
    while ((code = getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(),
                               nullptr)) != -1) {
        const auto arg = [&](int back) { return argv[static_cast<std::size_t>(optind - back)]; };
        if (code == 1) {
            parsed.positional_.emplace_back(optarg);
        } else if (code == ':' || code == '?') {
            noteMistake(code, arg(1), mistakes);
        } else if (code < kLongOptionCode) {
            const auto definition =
                std::find_if(options_.begin(), options_.end(),
                             [&](const OptionDefinition &o) { return o.shortName == code; });
            // -o=FILE is -o FILE, as --output=FILE is.
            const char *value =
                optarg && optarg != arg(1) && optarg[0] == '=' ? optarg + 1 : optarg;
            parsed.options_[definition->name] = {true, value ? value : ""};
        } else {
            const OptionDefinition &definition =
                options_[static_cast<std::size_t>(code - kLongOptionCode)];
            // The option's own argument; its value may be the one after it.
            const std::string typed = typedLongName(optarg && optarg == arg(1) ? arg(2) : arg(1));
            if (typed != definition.name)
                mistakes.unknown.push_back(typed);
            else
                parsed.options_[definition.name] = {true, optarg ? optarg : ""};
        }
    }
    for (int i = optind; i < argc; ++i) // after "--"
        parsed.positional_.emplace_back(argv[static_cast<std::size_t>(i)]);
    mistakes.throwIfAny();
    return parsed;
}

void CommandParser::noteMistake(int code, const char *argument, Mistakes &mistakes) const {
    const bool longOption = optopt >= kLongOptionCode;
    if (longOption && typedLongName(argument) != options_[optopt - kLongOptionCode].name)
        mistakes.unknown.push_back(typedLongName(argument)); // see parseOptions
    else if (code == ':')
        mistakes.valueError = std::string("Missing value after '") + argument + "'.";
    else if (longOption)
        mistakes.valueError = "Unexpected value after '--" + typedLongName(argument) + "'.";
    else if (optopt == 0)
        mistakes.unknown.push_back(typedLongName(argument));
    else
        mistakes.unknown.emplace_back(1, static_cast<char>(optopt));
}

std::optional<ParsedOptions> CommandParser::parse(const std::vector<std::string> &arguments,
                                                  std::string &usage) const {
    usage = helpText();
    std::vector<std::string> own = arguments;
    own.erase(own.begin() + 1); // the command
    const ParsedOptions parsed = parseOptions(own);
    if (parsed.isSet("help") || parsed.isSet("help-all")) {
        printOut(usage);
        return std::nullopt;
    }
    if (parsed.isSet("version")) {
        printOut(std::string(kProgram) + " " + GLYPHORN_VERSION + "\n");
        return std::nullopt;
    }
    return parsed;
}

int runListing(const std::string &name, const std::string &description,
               const std::function<std::vector<std::string>()> &lines,
               const std::vector<std::string> &arguments, std::string &usage) {
    const CommandParser cp(name, description);
    const std::optional<ParsedOptions> parsed = cp.parse(arguments, usage);
    if (!parsed)
        return 0;
    if (!parsed->positional().empty())
        throw UsageError("unexpected argument " + quoted(parsed->positional().front()));
    std::string list;
    for (const std::string &line : lines())
        list += line + '\n';
    printOut(list);
    return 0;
}

} // namespace cli
