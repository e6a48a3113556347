#include "graphics/charset.h"

#include "graphics/code_page_tables.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

const std::vector<CharsetInfo> &KnownCharsets() {
    static const std::vector<CharsetInfo> charsets = {
        {ANSI_CHARSET, "ansi", "Western"},
        {DEFAULT_CHARSET, "default", "Default"},
        {SYMBOL_CHARSET, "symbol", "Symbol"},
        {EASTEUROPE_CHARSET, "easteurope", "Central European"},
        {RUSSIAN_CHARSET, "russian", "Cyrillic"},
        {GREEK_CHARSET, "greek", "Greek"},
        {TURKISH_CHARSET, "turkish", "Turkish"},
        {HEBREW_CHARSET, "hebrew", "Hebrew"},
        {ARABIC_CHARSET, "arabic", "Arabic"},
        {BALTIC_CHARSET, "baltic", "Baltic"},
        {VIETNAMESE_CHARSET, "vietnamese", "Vietnamese"},
        {THAI_CHARSET, "thai", "Thai"},
        {OEM_CHARSET, "oem", "OEM/DOS"},
    };
    return charsets;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string CodePageOfCharset(TFontCharset charset) {
    switch (charset) {
    case SYMBOL_CHARSET:
        return {};
    case EASTEUROPE_CHARSET:
        return "windows-1250";
    case RUSSIAN_CHARSET:
        return "windows-1251";
    case GREEK_CHARSET:
        return "windows-1253";
    case TURKISH_CHARSET:
        return "windows-1254";
    case HEBREW_CHARSET:
        return "windows-1255";
    case ARABIC_CHARSET:
        return "windows-1256";
    case BALTIC_CHARSET:
        return "windows-1257";
    case VIETNAMESE_CHARSET:
        return "windows-1258";
    case THAI_CHARSET:
        return "windows-874";
    case OEM_CHARSET:
        return "IBM437";
    case MAC_CHARSET:
        return "macintosh";
    case SHIFTJIS_CHARSET:
        return "Shift_JIS";
    case HANGEUL_CHARSET:
        return "EUC-KR";
    case JOHAB_CHARSET:
        return "JOHAB";
    case GB2312_CHARSET:
        return "GBK";
    case CHINESEBIG5_CHARSET:
        return "Big5";
    default:
        return "windows-1252"; // ANSI, DEFAULT and anything unknown
    }
}

namespace {

// What the tables make of one code page: the character of each byte, and whether every byte
// stands alone for at most one character.
struct DecodedPage {
    ByteDecodeTable table;
    bool singleByte = true;
};

// Returns the built-in table of the named page, its name compared in ASCII capitals, or nullptr
// when the tables do not know it.
const CodePageTable *builtInTable(const std::string &codePage) {
    std::string upper = codePage;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const CodePageName *begin = kCodePageNames;
    const CodePageName *end = kCodePageNames + kCodePageNameCount;
    const CodePageName *found =
        std::lower_bound(begin, end, upper, [](const CodePageName &entry, const std::string &key) {
            return std::strcmp(entry.name, key.c_str()) < 0;
        });
    if (found == end || upper != found->name)
        return nullptr;
    return &kCodePageTables[found->table];
}

// The characters the DOS code pages show for the bytes 1 to 31: the PC's own glyphs (smileys,
// card suits, arrows...), which its screen drew for these codes and which text in those pages
// means by them. The tables have control characters there.
constexpr char32_t kDosGlyphs[32] = {
    0,         U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Returns true when codePage names one of the DOS pages whose bytes 1 to 31 are kDosGlyphs, under
// any of the tables' names for it (IBM437, cp437, 437, csPC8CodePage437...). The Arabic page 864
// is left out: it puts other characters there.
bool isDosPage(const std::string &codePage) {
    std::string upper;
    for (const char c : codePage)
        upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool dosName = (!upper.empty() && upper[0] >= '0' && upper[0] <= '9') ||
                         upper.rfind("IBM", 0) == 0 || upper.rfind("CP", 0) == 0 ||
                         upper.rfind("CSIBM", 0) == 0 || upper.rfind("CSPC", 0) == 0;
    std::string digits;
    for (const char c : upper)
        if (c >= '0' && c <= '9')
            digits += c;
    if (!dosName || digits.size() < 3)
        return false;
    static const char *const pages[] = {"437", "737", "775", "850", "852", "855", "857",
                                        "860", "861", "862", "863", "865", "866", "869"};
    const std::string number = digits.substr(digits.size() - 3);
    return std::any_of(std::begin(pages), std::end(pages),
                       [&](const char *page) { return number == page; });
}

// Returns the decoding of codePage (empty: bytes taken as they are), or nullptr when the tables do
// not know the page.
std::unique_ptr<DecodedPage> decodePage(const std::string &codePage) {
    auto page = std::make_unique<DecodedPage>();
    if (codePage.empty()) {
        for (int b = 0; b < 256; ++b)
            page->table[b] = static_cast<char32_t>(b);
        return page;
    }
    const CodePageTable *table = builtInTable(codePage);
    if (!table)
        return nullptr;
    // A byte that is no character of its own (undefined, or only part of a longer sequence) is
    // U+FFFD in the table, drawn as the face's missing glyph.
    std::copy(std::begin(table->characters), std::end(table->characters), page->table.begin());
    page->singleByte = table->singleByte;
    if (isDosPage(codePage))
        std::copy(std::begin(kDosGlyphs) + 1, std::end(kDosGlyphs), page->table.begin() + 1);
    return page;
}

std::mutex decodedMutex;
std::map<std::string, std::unique_ptr<DecodedPage>> decodedPages; // nullptr: unknown

const DecodedPage *lookup(const std::string &codePage) {
    std::lock_guard<std::mutex> lock(decodedMutex);
    auto it = decodedPages.find(codePage);
    if (it == decodedPages.end())
        it = decodedPages.emplace(codePage, decodePage(codePage)).first;
    return it->second.get();
}

const DecodedPage &decoded(const std::string &codePage) {
    const DecodedPage *page = lookup(codePage);
    if (!page)
        throw std::invalid_argument("unknown code page \"" + codePage + "\"");
    return *page;
}

} // namespace

const ByteDecodeTable &DecodeTableOf(const std::string &codePage) {
    return decoded(codePage).table;
}

bool IsKnownCodePage(const std::string &codePage) {
    return lookup(codePage) != nullptr;
}

bool IsSingleByteCodePage(const std::string &codePage) {
    const DecodedPage *page = lookup(codePage);
    return page && page->singleByte;
}

const std::vector<std::string> &EightBitCodePages() {
    // The tables built in carry every one of these (a test holds it to that); offering another of
    // their pages is adding its name here. In the order they are offered; ISO-8859-12 was
    // abandoned before it was published.
    static const std::vector<std::string> pages = {
        "windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254",
        "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874",
        "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
        "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-10",
        "ISO-8859-11",  "ISO-8859-13",  "ISO-8859-14",  "ISO-8859-15",  "ISO-8859-16",
        "KOI8-R",       "KOI8-U",       "PT154",        "IBM437",       "CP737",
        "IBM775",       "IBM850",       "IBM852",       "IBM855",       "IBM857",
        "IBM860",       "IBM861",       "IBM862",       "IBM863",       "IBM864",
        "IBM865",       "IBM866",       "IBM869",       "macintosh",
    };
    return pages;
}

std::string UsualCodePageName(const std::string &codePage) {
    const ByteDecodeTable &table = DecodeTableOf(codePage);
    const std::vector<std::string> &usual = EightBitCodePages();
    for (const std::string &page : usual)
        if (EqualsIgnoringAsciiCase(page, codePage))
            return page;
    // Another name of a listed page (cp1251, latin1, 866) decodes every byte as that page does.
    for (const std::string &page : usual)
        if (IsKnownCodePage(page) && DecodeTableOf(page) == table)
            return page;
    return codePage;
}

std::string ListedCodePage(const std::string &name) {
    // A page's name is letters, digits and a few separators; a name with anything else (spaces,
    // the "//" of conversion options) is none the list offers.
    bool letterOrDigit = false;
    for (const char c : name) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum && c != '-' && c != '_' && c != '.' && c != ':')
            return {};
        letterOrDigit = letterOrDigit || alnum;
    }
    if (!letterOrDigit || !IsKnownCodePage(name) || !IsSingleByteCodePage(name))
        return {};
    const std::string usual = UsualCodePageName(name);
    const std::vector<std::string> &pages = EightBitCodePages();
    return std::find(pages.begin(), pages.end(), usual) != pages.end() ? usual : std::string();
}
