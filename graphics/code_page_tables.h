// The code page tables built into the program, made from the build machine's iconv when the
// build is configured, so every platform decodes bytes alike (charset.cpp reads them).
#pragma once

#include <cstddef>
#include <cstdint>

// What each of the 256 bytes of a page alone stands for, as a code point of the Basic
// Multilingual Plane (U+FFFD where it stands for none), and whether every byte stands alone for
// at most one character.
struct CodePageTable {
    bool singleByte;
    std::uint16_t characters[256];
};

// One name of a code page, in ASCII capitals, and the index of its table in kCodePageTables.
struct CodePageName {
    const char *name;
    std::uint16_t table;
};

// Every distinct table once.
extern const CodePageTable kCodePageTables[];
// Every name the tables know, sorted by strcmp; kCodePageNameCount of them.
extern const CodePageName kCodePageNames[];
extern const std::size_t kCodePageNameCount;
