#pragma once

#include "fileio/safe_file.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

/// Settings kept in an INI text file: read once when opened, changed in memory, written once by
/// save. Files in UTF-8 (with or without a byte order mark) and in UTF-16 with a byte order mark
/// are read, and written back in the encoding they came in.
class IniFile {
public:
    /// Reads the settings file at the given path. A missing file, and one that is not a regular
    /// file (a folder, a pipe, a device: never opened, so never waited on), cannot be read or
    /// holds no settings (whyNoSettings), gives every key its default.
    explicit IniFile(const std::filesystem::path &path);

    /// Gives the full path of the settings file.
    const std::filesystem::path &path() const { return path_; }

    /// Gives why the file at the path holds no settings (NUL or control bytes, a font's or a
    /// picture's signature, text without a key=value line), or an empty string when it does or
    /// there is none yet. Such a file is never replaced: every key reads as its default and save
    /// throws.
    const std::string &whyNoSettings() const { return notSettings_; }

    /// Reads a text value, or gives the default when the file, section or key is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    /// Reads an integer value, or gives the default when it is missing or not an integer.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;

    /// Reads a flag value, or gives the default when it is missing or not an integer.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    /// Sets a text value, adding the section or key as needed; throws fileio::FileError for a name
    /// or value the file cannot hold. Nothing reaches the disk before save.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    /// Sets an integer value as signed decimal text; throws fileio::FileError as writeString does.
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    /// Sets a flag value as "1" or "0"; throws fileio::FileError as writeString does.
    void writeBool(std::string_view section, std::string_view key, bool value);

    /// Writes the file once, through a link to its target, replacing it only when complete;
    /// where the folder takes no new file but the file itself is writable, the file is rewritten
    /// in place. Throws fileio::FileError naming the file and the reason.
    void save();

    /// How the file's text is stored on disk.
    enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

private:
    std::filesystem::path path_;
    std::string text_; // UTF-8, whatever the file's encoding
    Encoding encoding_ = Encoding::Utf8;
    std::string unreadable_;  // why the file that is there could not be taken, empty when it could
    std::string notSettings_; // why it holds no settings, when that is the reason
};
