/*
 * Looks up, changes and judges settings text held wholly in memory, keeping no state between
 * calls. Lookup, change and check split the text with the same line splitter and classifier, so
 * they agree on what counts as a header or a key line. Lookup and change also share one locating
 * scan, which yields offsets and views into the caller's text. That text must therefore stay alive
 * and unchanged until the result has been built as a new string.
 */
#include "settings/ini_text.h"

#include "settings/ini_values.h"

#include <cstddef>

namespace {

// Besides trimming, this set decides which control characters the binary check tolerates, so
// adding a character here also loosens that check.
constexpr std::string_view whitespace = " \t\r\n\v\f";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(whitespace);
    return s.substr(first, last - first + 1);
}

// Folds only A to Z, whatever the locale; bytes of multi-byte UTF-8 characters pass unchanged, so
// accented letters must match exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    }
    return true;
}

// Scans start after the mark; otherwise a "[" on the first line would not be the line's first
// character and that header would be missed.
std::size_t byteOrderMarkLength(std::string_view text) {
    return text.substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
}

// One line of the file: its text runs from begin to contentEnd, its terminator up to end.
struct Line {
    std::size_t begin;
    // Equals end only when the last line has no terminator. For "a=1\r\n" at offset 0, begin is 0,
    // contentEnd 3 and end 5.
    std::size_t contentEnd;
    std::size_t end;
};

// Returns the line that starts at begin (which must lie inside text).
Line lineAt(std::string_view text, std::size_t begin) {
    const std::size_t newline = text.find('\n', begin);
    if (newline == std::string_view::npos)
        return {begin, text.size(), text.size()};
    // The test against begin keeps an empty line from looking at the byte before it, which at
    // offset 0 would be outside the text.
    const std::size_t contentEnd =
        (newline > begin && text[newline - 1] == '\r') ? newline - 1 : newline;
    return {begin, contentEnd, newline + 1};
}

// Other covers blank lines and comments as well as malformed lines, such as "[name" without a
// bracket or "=x" without a name.
enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine parseLine(std::string_view content) {
    const std::string_view text = trim(content);
    if (text.empty() || text.front() == ';' || text.front() == '#')
        return {};
    if (text.front() == '[') {
        // The last bracket closes the header and anything after it is ignored: in "[Main] ; note"
        // close is 5, and the four characters from 1 give "Main".
        const std::size_t close = text.rfind(']');
        if (close == std::string_view::npos)
            return {};
        return {LineKind::Section, trim(text.substr(1, close - 1)), {}};
    }
    // Splitting at the first equals sign lets a value contain more of them: "a=b=c" is key "a"
    // with value "b=c".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {};
    const std::string_view name = trim(text.substr(0, equals));
    if (name.empty())
        return {};
    return {LineKind::Key, name, trim(text.substr(equals + 1))};
}

// Where a key of a section sits; only the first section of that name is looked at, and the scan
// stops at the key or at the end of that section, so a long file is not read to its end.
struct KeyLocation {
    std::optional<Line> sectionLine;
    std::optional<Line> keyLine;
    // The last key line passed in the section, the matching one included; a new key is inserted
    // after it.
    std::optional<Line> lastKeyLine;
    // Trimmed but still quoted, and a view into the scanned text.
    std::string_view value;
};

// Expects both names already trimmed, as the parsed names are. Among duplicate keys in the section
// the first one wins.
KeyLocation locateKey(std::string_view text, std::string_view section, std::string_view key) {
    KeyLocation location;
    for (std::size_t begin = byteOrderMarkLength(text); begin < text.size();) {
        const Line line = lineAt(text, begin);
        begin = line.end;
        const ParsedLine parsed = parseLine(text.substr(line.begin, line.contentEnd - line.begin));
        if (parsed.kind == LineKind::Section) {
            // Any further header ends the section, even one that repeats its name.
            if (location.sectionLine)
                break;
            if (equalsIgnoringCase(parsed.name, section))
                location.sectionLine = line;
        } else if (parsed.kind == LineKind::Key && location.sectionLine) {
            location.lastKeyLine = line;
            if (equalsIgnoringCase(parsed.name, key)) {
                location.keyLine = line;
                location.value = parsed.value;
                break;
            }
        }
    }
    return location;
}

// The first line break decides for the whole text; text without one gets "\n".
std::string_view lineEnding(std::string_view text) {
    const std::size_t newline = text.find('\n');
    if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

std::string_view stripQuotes(std::string_view value) {
    // The length test keeps a value that is a single quote character from serving as its own
    // closing quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key) {
    section = trim(section);
    key = trim(key);
    // A header "[]" parses as a section with an empty name, so an empty section name could
    // otherwise match it.
    if (section.empty() || key.empty())
        return std::nullopt;
    const KeyLocation location = locateKey(text, section, key);
    if (!location.keyLine)
        return std::nullopt;
    // Quotes come off before the cut, so they do not count towards the limit and the closing one
    // is still there to be matched.
    return std::string(stripQuotes(location.value).substr(0, maxIniValueLength));
}

std::string setIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
    // Trimmed names are what the scan compares, and also what gets written when a key or section
    // is added.
    section = trim(section);
    key = trim(key);
    const KeyLocation location = locateKey(text, section, key);
    const std::string_view eol = lineEnding(text);

    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);

    if (location.keyLine) {
        const Line &line = *location.keyLine;
        // This is the same equals sign the parser split at, since only whitespace and the name can
        // stand before it.
        const std::size_t equals = text.find('=', line.begin);
        result.append(text.substr(0, equals + 1));
        result.append(value);
        // Resuming at contentEnd keeps the line's own terminator: setting "new" turns "Name =
        // old\r\n" into "Name =new\r\n".
        result.append(text.substr(line.contentEnd));
        return result;
    }

    if (location.sectionLine) {
        // Inserting after the last key, not at the section's end, keeps trailing blank lines and
        // comments below: adding y=2 to "[A]\nx=1\n\n[B]\n" gives "[A]\nx=1\ny=2\n\n[B]\n".
        const Line &anchor = location.lastKeyLine ? *location.lastKeyLine : *location.sectionLine;
        result.append(text.substr(0, anchor.end));
        // Only an unterminated last line has equal ends; without the added break the result would
        // read "x=1y=2".
        if (anchor.end == anchor.contentEnd)
            result.append(eol);
        result.append(key).append("=").append(value).append(eol);
        result.append(text.substr(anchor.end));
        return result;
    }

    result.append(text);
    // Empty text, or a lone byte order mark, needs no break before the header; the size test also
    // keeps back() off empty text.
    if (text.size() > byteOrderMarkLength(text) && text.back() != '\n')
        result.append(eol);
    result.append("[").append(section).append("]").append(eol);
    result.append(key).append("=").append(value).append(eol);
    return result;
}

// Signatures are tested before NUL bytes so that a binary font gets the more telling reason. In
// the table, the entry that begins with a NUL needs its explicit length, or it would become an
// empty signature that matches every file, and "\x01" stands apart from "fcp" because f and c
// would be read as further hex digits.
std::optional<std::string> whyNotIniText(std::string_view bytes) {
    // Files a settings path can end up naming through a link or a mistake; the text formats among
    // them (BDF, PFA, SVG, XML) may well hold a line with an equals sign.
    static constexpr std::string_view fonts[] = {std::string_view("\0\1\0\0", 4),
                                                 "OTTO",
                                                 "true",
                                                 "typ1",
                                                 "ttcf",
                                                 "wOFF",
                                                 "wOF2",
                                                 "\x01"
                                                 "fcp",
                                                 "\x80\x01",
                                                 "STARTFONT",
                                                 "%!PS-AdobeFont",
                                                 "%!FontType1",
                                                 "\x1F\x8B"};
    static constexpr std::string_view pictures[] = {"\x89PNG", "GIF87a", "GIF89a", "\xFF\xD8\xFF",
                                                    "<svg"};
    const auto startsWithAny = [bytes](const auto &signatures) {
        for (const std::string_view signature : signatures)
            if (bytes.substr(0, signature.size()) == signature)
                return true;
        return false;
    };
    if (startsWithAny(fonts))
        return "it starts as a font file does, not as settings";
    if (startsWithAny(pictures))
        return "it starts as a picture file does, not as settings";
    if (bytes.substr(0, 5) == "<?xml")
        return "it starts as an XML file does, not as settings";
    // Searched over the whole text, because the loop below passes over key lines and would miss a
    // NUL in a value.
    if (bytes.find('\0') != std::string_view::npos)
        return "it holds NUL bytes, not settings text";
    // A value may hold a control byte (a sample text pasted with one, a file name): only one
    // outside every value marks binary bytes.
    const auto hasControl = [](std::string_view text) {
        // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative
        // and count as control bytes.
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 &&
                whitespace.find(c) == std::string_view::npos)
                return true;
        return false;
    };
    bool keyLines = false, otherLines = false;
    for (std::size_t begin = byteOrderMarkLength(bytes); begin < bytes.size();) {
        const Line line = lineAt(bytes, begin);
        begin = line.end;
        const std::string_view content = bytes.substr(line.begin, line.contentEnd - line.begin);
        const ParsedLine parsed = parseLine(content);
        if (parsed.kind == LineKind::Key) {
            keyLines = true;
            continue;
        }
        if (hasControl(content))
            return "it holds control bytes, not settings text";
        const std::string_view text = trim(content);
        if (parsed.kind == LineKind::Other && !text.empty() && text.front() != ';' &&
            text.front() != '#')
            otherLines = true;
    }
    // One key line is enough to accept stray text: "hello\na=1\n" passes, "hello\n" does not, and
    // a file of headers and comments alone passes too.
    if (otherLines && !keyLines)
        return "it has no line of the form key=value";
    return std::nullopt;
}
