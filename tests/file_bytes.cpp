/*
 * Copies whole files to and from strings through binary streams, so no newline is translated.
 */
#include "tests/file_bytes.h"

#include <fstream>
#include <iterator>

std::string readBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeBytes(const std::filesystem::path &path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so a late write error shows in fail() below.
    out.close();
    return !out.fail();
}
