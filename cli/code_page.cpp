/*
 * Settles which 8-bit code page a font's bytes use and turns UTF-8 text into bytes of such a page.
 * A page may come by name or from a charset, and both ways refuse a multi-byte one with the same
 * message. encodeText inverts the page's decode table and looks up each character there; it does
 * not check the page itself.
 */
#include "cli/code_page.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

namespace cli {

namespace {

[[noreturn]] void refuseMultiByte(const std::string &name) {
    throw UsageError("encoding " + quoted(name) +
                     " uses more than one byte per character; a GD font needs an 8-bit code page");
}

// Returns how the list of missing characters names the character c, written as bytes in the
// text; a byte that is not UTF-8 shows as \xNN.
std::string describeMissing(const std::string &bytes, char32_t c) {
    // The surrogates characters() makes of bytes 80 to FF; without this test a stray E9 would be
    // listed as U+DCE9.
    if (c >= 0xDC80 && c <= 0xDCFF)
        return quoted(bytes) + " (not UTF-8)";
    char number[16];
    std::snprintf(number, sizeof number, "%04X", static_cast<unsigned>(c));
    return quoted(bytes) + " (U+" + number + ")";
}

} // namespace

std::string eightBitCodePage(const std::string &name) {
    if (name.empty() || !IsKnownCodePage(name))
        throw UsageError("unknown encoding " + quoted(name) +
                         " (try e.g. windows-1252, ISO-8859-2, KOI8-R or IBM866)");
    if (!IsSingleByteCodePage(name))
        refuseMultiByte(name);
    const std::string listed = ListedCodePage(name);
    if (listed.empty())
        throw UsageError("encoding " + quoted(name) +
                         " is none of the code pages \"glyphorn-cli encodings\" lists, nor "
                         "another name of one");
    return listed;
}

void requireEightBitCharset(TFontCharset charset) {
    const std::string codePage = CodePageOfCharset(charset);
    if (!IsSingleByteCodePage(codePage))
        refuseMultiByte(codePage);
}

std::string encodeText(const std::string &text, const std::string &codePage) {
    // The byte of each character the page has; the lowest where two bytes stand for one.
    std::map<char32_t, char> byteOf;
    const ByteDecodeTable &decode = DecodeTableOf(codePage);
    // 0xFFFD marks a byte without a character. emplace leaves an existing entry alone, so counting
    // upwards lets the lowest byte win.
    for (int b = 0; b < 256; ++b)
        if (decode[b] != 0xFFFD)
            byteOf.emplace(decode[b], static_cast<char>(b));
    std::string out, missing;
    for (std::size_t i = 0; i < text.size();) {
        // A stray byte has length 0; taking it as 1 keeps front() off an empty string and the loop
        // moving.
        const std::size_t length =
            std::max<std::size_t>(1, fileio::Utf8SequenceLength(std::string_view(text).substr(i)));
        const std::string bytes = text.substr(i, length);
        const char32_t c = characters(bytes).front();
        const auto found = byteOf.find(c);
        if (found != byteOf.end())
            out += found->second;
        else
            missing += (missing.empty() ? "" : ", ") + describeMissing(bytes, c);
        i += length;
    }
    // Checked after the whole text is read, so one message names every gap; a character missing
    // twice is listed twice.
    if (!missing.empty())
        throw Failure("the text has characters that " + codePage + " cannot encode: " + missing);
    return out;
}

} // namespace cli
