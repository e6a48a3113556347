#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// Longest text value, in bytes, that reading a setting gives back.
constexpr std::size_t maxIniValueLength = 2047;

/// Reads a setting value as a signed 32-bit integer (decimal, or hexadecimal after "$", "x" or
/// "0x"), giving nothing when the text is not such a number.
std::optional<std::int32_t> parseIniInteger(std::string_view text);

/// Reads a setting value as a flag: set for a non-zero integer, clear for zero, nothing otherwise.
std::optional<bool> parseIniFlag(std::string_view text);

/// Writes an integer as the signed decimal text stored in the settings file.
std::string formatIniInteger(std::int32_t value);

/// Writes a flag as the text "1" or "0" stored in the settings file.
std::string formatIniFlag(bool value);
