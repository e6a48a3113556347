// Fuzz entry point for the settings file: any bytes found as settings.ini are read for every key
// the window reads, then every key is written as the window writes it and the file saved. A file
// that holds no settings is never replaced; one that does is written back in its own encoding,
// stays a settings file, and gives back each value written; nothing crashes, reads out of
// bounds or leaks. Built for libFuzzer with GLYPHORN_FUZZ under clang, and run on its seed
// files in every build.
#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/ini_values.h"
#include "tests/fuzz_input.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The window's keys, with whether each holds a whole number.
struct Key {
    const char *section;
    const char *name;
    bool number;
};
constexpr Key kKeys[] = {
    {"Font", "Name", false},      {"Font", "Size", true},      {"Font", "Bold", true},
    {"Font", "Italic", true},     {"Font", "Underline", true}, {"Font", "Strikeout", true},
    {"Font", "Color", true},      {"Font", "Charset", true},   {"Font", "Style", false},
    {"Font", "File", false},      {"Font", "FaceIndex", true}, {"Font", "Encoding", false},
    {"Font", "Smooth", true},     {"Font", "Cell", false},     {"Font", "CellWidth", true},
    {"Font", "Codes", false},     {"Window", "Left", true},    {"Window", "Top", true},
    {"Window", "Width", true},    {"Window", "Height", true},  {"Window", "WindowState", false},
    {"Save", "Folder", false},    {"Preview", "Zoom", true},   {"Preview", "Grid", true},
    {"Preview", "Sample", false},
};

// Returns a text value made from the input, which reads back as itself: no line break, no blank
// or quote at either end, and no longer than a value is read.
std::string textValue(std::string_view input, std::size_t i) {
    std::string value;
    for (std::size_t k = i; k < input.size() && value.size() < 40; k += 3) {
        const char c = input[k];
        if (c != '\r' && c != '\n' && c != '\0')
            value += c;
    }
    const std::string_view loose = " \t\v\f\"'";
    while (!value.empty() && loose.find(value.front()) != std::string_view::npos)
        value.erase(0, 1);
    while (!value.empty() && loose.find(value.back()) != std::string_view::npos)
        value.pop_back();
    return value;
}

// Returns true when text is UTF-8 throughout, which a UTF-16 file keeps as it is (other bytes
// become U+FFFD there).
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = fileio::Utf8SequenceLength(text.substr(i));
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::string &path = fuzzInputPath("settings.ini");
    writeFuzzInput(path, data, size);
    IniFile ini(path);
    for (const Key &key : kKeys) {
        const std::string value = ini.readString(key.section, key.name, "");
        fuzzRequire(value.size() <= maxIniValueLength, "a value is cut to the readable length");
        ini.readInteger(key.section, key.name, 0);
    }
    std::size_t i = 0;
    for (const Key &key : kKeys) {
        if (key.number)
            ini.writeInteger(key.section, key.name, static_cast<std::int32_t>(i * 2654435761u));
        else
            ini.writeString(key.section, key.name, textValue(input, i));
        ++i;
    }
    const bool noSettings = !ini.whyNoSettings().empty();
    const bool utf16 = input.substr(0, 2) == "\xFF\xFE" || input.substr(0, 2) == "\xFE\xFF";
    fuzzRequire(noSettings == whyNotIniText(input).has_value() || utf16,
                "a UTF-8 file holds no settings exactly when its text says so");
    try {
        ini.save();
        fuzzRequire(!noSettings, "a file without settings is never replaced");
    } catch (const fileio::FileError &) {
        fuzzRequire(readFuzzInput(path) == input, "a file that was not saved is left as it was");
        return 0;
    }
    const std::string saved = readFuzzInput(path);
    if (utf16)
        fuzzRequire(saved.substr(0, 2) == input.substr(0, 2), "UTF-16 is written back as UTF-16");
    const IniFile again(path);
    fuzzRequire(again.whyNoSettings().empty(), "the file written is a settings file");
    i = 0;
    for (const Key &key : kKeys) {
        if (key.number)
            fuzzRequire(again.readInteger(key.section, key.name, 0) ==
                            static_cast<std::int32_t>(i * 2654435761u),
                        "a number written reads back");
        else if (!utf16 || isUtf8(textValue(input, i)))
            fuzzRequire(again.readString(key.section, key.name, "?") == textValue(input, i),
                        "a text written reads back");
        ++i;
    }
    return 0;
}
