// Writes the code page tables the program is built with: for every name this machine's iconv
// knows (the list `iconv -l` prints), what each of the 256 bytes alone stands for, and whether
// the page keeps to one byte per character. It runs on the build machine, never on the target,
// so every build (Linux, Windows, the web) decodes bytes the same way, without a codec of its own.
//
// Usage: code_page_generator NAMES OUTPUT, where NAMES holds the output of `iconv -l`.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The code units iconv decodes into: UTF-32 in this machine's byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr char kUtf32[] = "UTF-32BE";
#else
constexpr char kUtf32[] = "UTF-32LE";
#endif

constexpr char32_t kUndefined = 0xFFFD;

// One decoded page: the character of each byte (kUndefined where the byte alone is none), and
// whether every byte stands alone for at most one character.
struct Page {
    std::vector<char32_t> characters;
    bool singleByte = true;
    bool operator<(const Page &other) const {
        return singleByte != other.singleByte ? singleByte < other.singleByte
                                              : characters < other.characters;
    }
};

// Returns the names in the output of `iconv -l` (one or several a line, separated by commas or
// spaces, each ending in "//"), upper-cased, without those with options or paths in them.
std::vector<std::string> readNames(std::istream &in) {
    std::vector<std::string> names;
    std::string word;
    while (in >> word) {
        while (!word.empty() && (word.back() == ',' || word.back() == '/'))
            word.pop_back();
        if (word.empty() || word.find_first_of("/,") != std::string::npos)
            continue;
        for (char &c : word)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        names.push_back(word);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Decodes byte b alone, from a fresh state. Returns false when it is part of a longer sequence, a
// shift of state or more than one character; otherwise sets character (kUndefined for a byte the
// page leaves undefined).
bool decodeByte(iconv_t cd, unsigned char b, char32_t &character) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char byte = static_cast<char>(b);
    char *in = &byte;
    std::size_t inLeft = 1;
    char32_t out[4];
    char *to = reinterpret_cast<char *>(out);
    std::size_t toLeft = sizeof out;
    const std::size_t failed = static_cast<std::size_t>(-1);
    const int error = iconv(cd, &in, &inLeft, &to, &toLeft) == failed ? errno : 0;
    character = kUndefined;
    if (error == EILSEQ)
        return true;
    // Pages that join a letter to a following accent (windows-1258) hold the letter back until
    // the input ends.
    if (error != 0 || iconv(cd, nullptr, nullptr, &to, &toLeft) == failed ||
        toLeft != sizeof out - sizeof(char32_t))
        return false;
    character = out[0];
    return true;
}

// Decodes the named page; returns false when iconv cannot decode it into UTF-32.
bool decodePage(const std::string &name, Page &page) {
    const iconv_t cd = iconv_open(kUtf32, name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    page.characters.assign(256, kUndefined);
    for (int b = 0; b < 256; ++b)
        if (!decodeByte(cd, static_cast<unsigned char>(b), page.characters[b]))
            page.singleByte = false;
    iconv_close(cd);
    return true;
}

// Returns the C++ source of the tables: each distinct page once, and every name with the index
// of its page, sorted for a binary search.
std::string tablesSource(const std::vector<Page> &pages,
                         const std::vector<std::pair<std::string, std::size_t>> &names) {
    std::ostringstream out;
    out << "// Made by code_page_generator from the build machine's iconv; not to be edited.\n"
           "#include \"graphics/code_page_tables.h\"\n\n"
           "const CodePageTable kCodePageTables[] = {\n";
    for (const Page &page : pages) {
        out << "    {" << (page.singleByte ? "true" : "false") << ", {";
        for (int b = 0; b < 256; ++b)
            out << (b % 16 == 0 ? "\n        " : " ") << static_cast<unsigned>(page.characters[b])
                << (b < 255 ? "," : "");
        out << "}},\n";
    }
    out << "};\n\nconst CodePageName kCodePageNames[] = {\n";
    for (const auto &[name, index] : names)
        out << "    {\"" << name << "\", " << index << "},\n";
    out << "};\n\nconst std::size_t kCodePageNameCount = " << names.size() << ";\n";
    return out.str();
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::cerr << "usage: code_page_generator NAMES OUTPUT\n";
        return 2;
    }
    std::ifstream list(argv[1]);
    if (!list) {
        std::cerr << "code_page_generator: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<Page> pages;
    std::map<Page, std::size_t> indexOf;
    std::vector<std::pair<std::string, std::size_t>> names;
    for (const std::string &name : readNames(list)) {
        Page page;
        if (!decodePage(name, page))
            continue;
        // The tables hold 16-bit characters: every 8-bit page glibc carries stays in the Basic
        // Multilingual Plane, and a page that left it must not be cut short without a word.
        if (std::any_of(page.characters.begin(), page.characters.end(),
                        [](char32_t c) { return c > 0xFFFF; })) {
            std::cerr << "code_page_generator: " << name
                      << " has a byte beyond U+FFFF, which the tables cannot hold\n";
            return 1;
        }
        const auto [it, added] = indexOf.emplace(page, pages.size());
        if (added)
            pages.push_back(page);
        names.emplace_back(name, it->second);
    }
    if (names.empty()) {
        std::cerr << "code_page_generator: iconv decodes none of the names in " << argv[1] << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << tablesSource(pages, names);
    out.close();
    if (!out) {
        std::cerr << "code_page_generator: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::cerr << "code_page_generator: " << names.size() << " names, " << pages.size()
              << " tables\n";
    return 0;
}
