/*
 * Converts settings between their stored text and integers or flags, without keeping any state.
 * parseIniInteger strips leading blanks, one sign and a hexadecimal prefix, then hands the rest to
 * parseHex or parseDecimal, which turn down the whole text at the first wrong character.
 * parseIniFlag builds on it, so a flag accepts the same spellings as a number.
 */
#include "settings/ini_values.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reinterprets 32 bits as a two's-complement value without relying on an out-of-range cast.
std::int32_t toSigned(std::uint32_t bits) {
    if (bits <= 0x7FFFFFFFu)
        return static_cast<std::int32_t>(bits);
    // The difference is at most 0x7FFFFFFF, so the cast fits: 0xFFFFFFFF becomes 2147483647 +
    // INT32_MIN = -1.
    return static_cast<std::int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// Takes up to eight digits after leading zeros as a bit pattern, so "$FFFFFFFF" gives -1 and
// "-$FFFFFFFF" gives 1.
std::optional<std::int32_t> parseHex(std::string_view digits, bool negative) {
    std::uint32_t bits = 0;
    int significantDigits = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        if (significantDigits == 0 && digit == 0)
            continue;
        if (++significantDigits > 8)
            return std::nullopt;
        bits = (bits << 4) | static_cast<std::uint32_t>(digit);
    }
    if (negative)
        bits = 0u - bits;
    return toSigned(bits);
}

std::optional<std::int32_t> parseDecimal(std::string_view digits, bool negative) {
    // The negative range reaches one further. Checking after each digit keeps the 64-bit magnitude
    // from overflowing, however long the text.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::optional<std::int32_t> parseIniInteger(std::string_view text) {
    std::size_t pos = 0;
    // Only leading blanks are skipped; a trailing one reaches the digit parsers and makes them
    // fail.
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    bool hex = false;
    if (pos < text.size() && (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X')) {
        hex = true;
        pos += 1;
    } else if (pos + 1 < text.size() && text[pos] == '0' &&
               (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }

    const std::string_view digits = text.substr(pos);
    // Reached by "", "-", "$" and "0x", which have no digits.
    if (digits.empty())
        return std::nullopt;
    return hex ? parseHex(digits, negative) : parseDecimal(digits, negative);
}

std::optional<bool> parseIniFlag(std::string_view text) {
    const std::optional<std::int32_t> value = parseIniInteger(text);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

std::string formatIniInteger(std::int32_t value) {
    return std::to_string(value);
}

std::string formatIniFlag(bool value) {
    return value ? "1" : "0";
}
