#include "settings/ini_file.h"

#include "fileio/safe_file.h"
#include "settings/ini_text.h"
#include "settings/ini_values.h"

#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The largest settings file read, in bytes; a bigger one is not a settings file of this program.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;

fileio::FileError cannotWrite(const fs::path &path, const std::string &reason) {
    return fileio::FileError(fileio::CannotWriteMessage(path, reason));
}

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != text.npos;
}

void checkEntry(const fs::path &path, std::string_view section, std::string_view key,
                std::string_view value) {
    constexpr std::string_view whitespace = " \t\r\n\v\f";
    if (section.find_first_not_of(whitespace) == section.npos)
        throw cannotWrite(path, "the section name is empty");
    if (key.find_first_not_of(whitespace) == key.npos)
        throw cannotWrite(path, "the key name is empty");
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        throw cannotWrite(path, "a name or value holds a line break");
    // A NUL byte would make the file read as no settings file at the next start.
    for (const std::string_view text : {section, key, value})
        if (text.find('\0') != text.npos)
            throw cannotWrite(path, "a name or value holds a NUL byte");
    if (section.find(']') != section.npos)
        throw cannotWrite(path, "the section name holds ']'");
    if (key.find('=') != key.npos)
        throw cannotWrite(path, "the key name holds '='");
    const std::size_t keyStart = key.find_first_not_of(whitespace);
    if (key[keyStart] == '[' || key[keyStart] == ';' || key[keyStart] == '#')
        throw cannotWrite(path, "the key name starts with '[', ';' or '#'");
}

// Appends one code point in one to four bytes: the lead byte carries the length and the top bits,
// each later byte six more bits. U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Returns UTF-16 bytes (after the byte order mark) as UTF-8, or nothing when they are not
// well-formed UTF-16, which could not be written back unchanged.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    // Units are two bytes wide, so an odd size means a cut-off unit; past this test unit(i) can
    // read i + 1 for each even i below the size.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate is valid only after a high one, and the pair branch below consumes
        // those, so one met here stands alone.
        if (c >= 0xDC00 && c < 0xE000)
            return std::nullopt;
        if (c >= 0xD800 && c < 0xDC00) {
            // The low half occupies bytes i + 2 and i + 3, so both must exist before it is read.
            if (i + 3 >= bytes.size())
                return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return std::nullopt;
            // Each half supplies ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of i then skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(text, c);
    }
    return text;
}

// Writes one 16-bit unit in the chosen byte order; a code point above 0xFFFF must already be split
// into surrogates, since higher bits would be lost.
void appendUtf16(std::string &out, char32_t unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

// Returns UTF-8 text as UTF-16 bytes with a byte order mark; a byte that is not UTF-8 (only a
// value written by the program could bring one) is stored as U+FFFD.
std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(2 + text.size() * 2);
    appendUtf16(out, 0xFEFF, bigEndian);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = fileio::Utf8SequenceLength(text.substr(i));
        char32_t c = 0xFFFD;
        if (length == 1)
            c = static_cast<unsigned char>(text[i]);
        else if (length > 1) {
            // The mask drops the length marker from the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. The loop then shifts in six bits from each following byte.
            c = static_cast<unsigned char>(text[i]) & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k)
                c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // A length of 0 marks a byte that starts no valid sequence; stepping over that one byte
        // keeps the loop moving and lets decoding resume at the next.
        i += length > 0 ? length : 1;
        // Reverses the pairing in utf16ToUtf8: 0x1F600 less 0x10000 is 0xF600, whose upper ten
        // bits give D83D and lower ten DE00.
        if (c >= 0x10000) {
            appendUtf16(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            appendUtf16(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        } else {
            appendUtf16(out, c, bigEndian);
        }
    }
    return out;
}

} // namespace

IniFile::IniFile(const fs::path &path) {
    std::error_code error;
    path_ = fs::absolute(path, error);
    if (error)
        path_ = path;
    if (fs::status(path_, error).type() == fs::file_type::not_found)
        return; // a new file (also behind a dangling link)
    std::string bytes;
    try {
        bytes = fileio::ReadWholeFile(path_, kMaxFileBytes);
    } catch (const fileio::FileError &) {
        unreadable_ = "it could not be read";
        return;
    }
    const std::string_view view(bytes);
    if (view.substr(0, 2) == "\xFF\xFE" || view.substr(0, 2) == "\xFE\xFF") {
        const bool bigEndian = view[0] == '\xFE';
        std::optional<std::string> text = utf16ToUtf8(view.substr(2), bigEndian);
        if (!text) {
            unreadable_ = "it is not well-formed UTF-16 text";
            return;
        }
        encoding_ = bigEndian ? Encoding::Utf16BigEndian : Encoding::Utf16LittleEndian;
        text_ = std::move(*text);
    } else {
        text_ = std::move(bytes);
    }
    // A font or any other file that a link or a mistake put in the settings file's place is
    // neither read for values nor ever replaced by them.
    if (std::optional<std::string> why = whyNotIniText(text_)) {
        unreadable_ = notSettings_ = std::move(*why);
        text_.clear();
    }
}

// A key that is present with nothing after its '=' gives an empty string, not the default.
std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const std::optional<std::string> value = findIniValue(text_, section, key);
    return value ? *value : std::string(defaultValue);
}

std::int32_t IniFile::readInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const std::optional<std::string> value = findIniValue(text_, section, key);
    if (!value)
        return defaultValue;
    return parseIniInteger(*value).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::optional<std::string> value = findIniValue(text_, section, key);
    if (!value)
        return defaultValue;
    return parseIniFlag(*value).value_or(defaultValue);
}

// The check throws before text_ is assigned, so a refused entry leaves the settings as they were.
void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    checkEntry(path_, section, key, value);
    text_ = setIniValue(text_, section, key, value);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
    writeString(section, key, formatIniInteger(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, formatIniFlag(value));
}

void IniFile::save() {
    // A file that is there but was not read is not replaced by the keys alone; the writer's own
    // checks (a folder, a pipe) name the reason first.
    fileio::PendingFile file(path_, fileio::WhenFolderIsLocked::RewriteInPlace);
    if (!unreadable_.empty())
        throw cannotWrite(path_, unreadable_);
    if (encoding_ == Encoding::Utf8)
        file.Write(text_);
    else
        file.Write(utf8ToUtf16(text_, encoding_ == Encoding::Utf16BigEndian));
    // Reached only when the whole text has been handed over; an exception earlier leaves save
    // without committing.
    file.Commit();
}
