// What the fuzz entry points share: the check whose failure is a finding, and the one file of the
// process that an input is written to for code that reads files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Aborts the process, which the fuzzer reports with the input, when condition is false.
inline void fuzzRequire(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz: broken invariant: %s\n", what);
        std::abort();
    }
}

// Returns the path of the file called name in a folder of the process's own under /tmp; the file
// and the folder are removed when the process ends normally.
inline const std::string &fuzzInputPath(const char *name) {
    static const std::string path = [name] {
        char folder[] = "/tmp/glyphorn-fuzz.XXXXXX";
        fuzzRequire(::mkdtemp(folder) != nullptr, "a temporary folder");
        static std::string file = std::string(folder) + "/" + name;
        static std::string dir = folder;
        std::atexit([] {
            std::remove(file.c_str());
            ::rmdir(dir.c_str());
        });
        return file;
    }();
    return path;
}

// Writes size bytes from data as the whole file at path.
inline void writeFuzzInput(const std::string &path, const std::uint8_t *data, std::size_t size) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    fuzzRequire(file != nullptr, "the input file opens");
    fuzzRequire(std::fwrite(data, 1, size, file) == size, "the input file is written");
    fuzzRequire(std::fclose(file) == 0, "the input file is closed");
}

// Returns the whole file at path.
inline std::string readFuzzInput(const std::string &path) {
    std::string bytes;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    fuzzRequire(file != nullptr, "the input file opens");
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}
