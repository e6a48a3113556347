#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

/// Error thrown when a settings file cannot be written; the message names the file and the reason.
class IniError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Settings kept in an INI text file, read and written one key at a time.
class IniFile {
public:
    /// Refers to the settings file at the given path; the file is neither read nor created here.
    explicit IniFile(const std::filesystem::path &path);

    /// Gives the full path of the settings file.
    const std::filesystem::path &path() const { return path_; }

    /// Reads a text value, or gives the default when the file, section or key is missing.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    /// Reads an integer value, or gives the default when it is missing or not an integer.
    std::int32_t readInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;

    /// Reads a flag value, or gives the default when it is missing or not an integer.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;

    /// Sets a text value, creating the file, section or key as needed; throws IniError on failure.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    /// Sets an integer value as signed decimal text; throws IniError on failure.
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value);

    /// Sets a flag value as "1" or "0"; throws IniError on failure.
    void writeBool(std::string_view section, std::string_view key, bool value);

private:
    std::filesystem::path path_;
};
