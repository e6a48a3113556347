// Whole files as bytes, for the tests that need no Qt.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Returns the bytes of the file at path, or none when it cannot be read.
std::string readBytes(const std::filesystem::path &path);

// Writes bytes as the whole file at path; returns false when it could not be written whole.
bool writeBytes(const std::filesystem::path &path, std::string_view bytes);
