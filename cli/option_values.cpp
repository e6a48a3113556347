/*
 * Turns option text into checked values and throws UsageError for text that does not fit. The
 * helpers in the unnamed namespace return nothing on bad input; the public functions add the range
 * checks and the message that names the option. wholeNumber serves plain integers, charset numbers
 * and code ranges, while previewSide advances a position its caller keeps, so a size is read from
 * left to right.
 */
#include "cli/option_values.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "cli/code_page.h"
#include "graphics/charset.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace cli {
namespace {

// The largest preview width and height, in pixels.
constexpr int kMaxPreviewSide = 10000;

// Compares fixed ranges, so the locale has no say and a negative char is just not a space.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Returns the number of the 1 to 5 decimal digits text starts with at from, and moves from past
// them; nothing when there are none or more.
std::optional<int> previewSide(const std::string &text, std::size_t &from) {
    std::size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Five digits keep atoi well inside int; a sixth rejects the text instead of being cut off.
    if (end == from || end - from > 5)
        return std::nullopt;
    const int side = std::atoi(text.substr(from, end - from).c_str());
    from = end;
    return side;
}

// Returns the whole number text stands for, in decimal with an optional sign and spaces around
// it, or nothing when it is no such number or lies outside int.
std::optional<int> wholeNumber(const std::string &text) {
    const char *begin = text.c_str();
    while (isSpace(*begin))
        ++begin;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    // Only spaces may follow the digits: "42 " passes, "42x" does not.
    for (; *end; ++end)
        if (!isSpace(*end))
            return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

int intOption(const ParsedOptions &p, const std::string &option, int low, int high) {
    const std::optional<int> value = wholeNumber(p.value(option));
    if (!value || *value < low || *value > high)
        throw UsageError("--" + option + " must be a whole number from " + std::to_string(low) +
                         " to " + std::to_string(high) + ", not " + quoted(p.value(option)));
    return *value;
}

TFontCharset parseCharset(const std::string &value) {
    // Numbers are tried first, so 300 gets the range message and is not looked up as a key.
    if (const std::optional<int> number = wholeNumber(value)) {
        if (*number < 0 || *number > 255)
            throw UsageError("--charset number must be from 0 to 255, not " + quoted(value));
        // A GD font has one byte per glyph, so the charset's code page must have too.
        requireEightBitCharset(static_cast<TFontCharset>(*number));
        return static_cast<TFontCharset>(*number);
    }
    std::string keys;
    // The keys passed over are gathered on the way, so the list is complete when nothing matches.
    for (const CharsetInfo &c : KnownCharsets()) {
        if (EqualsIgnoringAsciiCase(value, c.key))
            return c.charset;
        keys += (keys.empty() ? "" : ", ") + std::string(c.key);
    }
    throw UsageError("unknown --charset " + quoted(value) + "; use a number 0..255 or one of " +
                     keys);
}

TColor parseColor(const std::string &value) {
    const std::string digits = !value.empty() && value[0] == '#' ? value.substr(1) : value;
    bool hex = digits.size() == 6;
    for (const char c : digits)
        hex = hex && isHexDigit(c);
    if (!hex)
        throw UsageError("--color must be six hex digits RRGGBB (red first), not " + quoted(value));
    // Six digits fit 24 bits: "#FF8000" becomes 0xFF8000, split into red 255, green 128 and blue
    // 0.
    const unsigned long rgb = std::strtoul(digits.c_str(), nullptr, 16);
    return RGBColor(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                    static_cast<int>(rgb & 0xFF));
}

PictureSize parsePreviewSize(const std::string &value) {
    std::size_t at = 0;
    const std::optional<int> w = previewSide(value, at);
    // For "640x480" the width leaves at on 3, the 'x'; the height starts at 4 and leaves at on 7,
    // the size of the text. Anything trailing would leave at short of it.
    const bool separated = w && at < value.size() && value[at] == 'x';
    const std::optional<int> h = separated ? previewSide(value, ++at) : std::nullopt;
    if (!w || !h || at != value.size() || *w < 1 || *h < 1 || *w > kMaxPreviewSide ||
        *h > kMaxPreviewSide)
        throw UsageError("--preview-size must be WIDTHxHEIGHT, each from 1 to " +
                         std::to_string(kMaxPreviewSide) + ", not " + quoted(value));
    return {*w, *h};
}

GdCodeRange parseCodeRange(const std::string &value) {
    // The search starts after the first non-blank character, so a leading minus stays with its
    // number: "-5-10" splits into -5 and 10, and -5 then fails the range check. For blank text
    // npos + 1 wraps to 0, a valid start.
    const std::size_t dash = value.find('-', value.find_first_not_of(" \t") + 1);
    const std::optional<int> first = wholeNumber(value.substr(0, dash));
    const std::optional<int> last =
        dash == std::string::npos ? first : wholeNumber(value.substr(dash + 1));
    // With FIRST at least 0, LAST at most 255 and FIRST not above LAST, both ends are in range.
    if (!first || !last || *first < 0 || *last > 255 || *first > *last)
        throw UsageError("--codes must be FIRST-LAST, two numbers from 0 to 255 with FIRST not "
                         "above LAST (e.g. 32-255 or 0-255), not " +
                         quoted(value));
    return {*first, *last};
}

} // namespace cli
