#include "graphics/charset.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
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

// The code units iconv decodes into: UTF-32 in this machine's byte order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr char kUtf32[] = "UTF-32BE";
#else
constexpr char kUtf32[] = "UTF-32LE";
#endif

// What the codec made of one code page: the character of each byte, and whether every byte stands
// alone for at most one character.
struct DecodedPage {
    ByteDecodeTable table;
    bool singleByte = true;
};

// What one byte alone stands for in a code page.
enum class ByteMeaning {
    Character, // one character
    Undefined, // nothing: the page leaves the byte undefined
    Partial,   // part of a longer sequence, a shift of state, or more than one character
};

// Owns an iconv descriptor that decodes a code page into UTF-32.
class Decoder {
public:
    explicit Decoder(const std::string &codePage) : cd_(iconv_open(kUtf32, codePage.c_str())) {}
    ~Decoder() {
        if (valid())
            iconv_close(cd_);
    }
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    // Returns true when iconv knows the code page.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Returns what byte b alone stands for, from a fresh state, and sets character to it when it
    // is one character.
    ByteMeaning decodeByte(unsigned char b, char32_t &character) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char byte = static_cast<char>(b);
        char *in = &byte;
        std::size_t inLeft = 1;
        char32_t out[4];
        char *to = reinterpret_cast<char *>(out);
        std::size_t toLeft = sizeof out;
        const std::size_t failed = static_cast<std::size_t>(-1);
        const int error = iconv(cd_, &in, &inLeft, &to, &toLeft) == failed ? errno : 0;
        if (error == EILSEQ)
            return ByteMeaning::Undefined;
        // Pages that join a letter to a following accent (windows-1258) hold the letter back until
        // the input ends.
        if (error != 0 || iconv(cd_, nullptr, nullptr, &to, &toLeft) == failed ||
            toLeft != sizeof out - sizeof(char32_t))
            return ByteMeaning::Partial;
        character = out[0];
        return ByteMeaning::Character;
    }

private:
    iconv_t cd_;
};

// Returns true when codePage can be handed to iconv as a page name: not empty (iconv's name for
// the locale's own page) and free of the '/' and ',' that add conversion options.
bool isPageName(const std::string &codePage) {
    return !codePage.empty() && codePage.find_first_of("/,") == std::string::npos;
}

// The characters the DOS code pages show for the bytes 1 to 31: the PC's own glyphs (smileys,
// card suits, arrows...), which its screen drew for these codes and which text in those pages
// means by them. The codec decodes them as control characters.
constexpr char32_t kDosGlyphs[32] = {
    0,         U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Returns true when codePage names one of the DOS pages whose bytes 1 to 31 are kDosGlyphs, under
// any of the codec's names for it (IBM437, cp437, 437, csPC8CodePage437...). The Arabic page 864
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

// Returns the decoding of codePage (empty: bytes taken as they are), or nullptr when iconv does
// not know the page.
std::unique_ptr<DecodedPage> decodePage(const std::string &codePage) {
    auto page = std::make_unique<DecodedPage>();
    if (codePage.empty()) {
        for (int b = 0; b < 256; ++b)
            page->table[b] = static_cast<char32_t>(b);
        return page;
    }
    if (!isPageName(codePage))
        return nullptr;
    Decoder decoder(codePage);
    if (!decoder.valid())
        return nullptr;
    for (int b = 0; b < 256; ++b) {
        // Each byte alone, so a lead byte of a multi-byte page cannot swallow the next one. A byte
        // that is no character of its own is drawn as the face's missing glyph.
        char32_t character = 0xFFFD;
        const ByteMeaning meaning = decoder.decodeByte(static_cast<unsigned char>(b), character);
        page->table[b] = meaning == ByteMeaning::Character ? character : 0xFFFD;
        if (meaning == ByteMeaning::Partial)
            page->singleByte = false;
    }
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
    // The C library's iconv carries every one of these (a test holds it to that), so the list is
    // not probed here: loading each page's converter would slow the window's start.
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> list = {
            "windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254",
            "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874"};
        for (int part = 1; part <= 16; ++part)
            if (part != 12) // abandoned before it was published
                list.push_back("ISO-8859-" + std::to_string(part));
        for (const char *page : {"KOI8-R", "KOI8-U", "PT154", "IBM437", "CP737", "IBM775", "IBM850",
                                 "IBM852", "IBM855", "IBM857", "IBM860", "IBM861", "IBM862",
                                 "IBM863", "IBM864", "IBM865", "IBM866", "IBM869", "macintosh"})
            list.push_back(page);
        return list;
    }();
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
    // A page's name is letters, digits and a few separators; anything else may be read by the
    // codec as its locale's page or as options.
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
