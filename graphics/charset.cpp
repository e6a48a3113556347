#include "charset.h"

#include <QStringDecoder>
#include <QStringEncoder>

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
    case GB2312_CHARSET:
        return "GBK";
    case CHINESEBIG5_CHARSET:
        return "Big5";
    default:
        return "windows-1252"; // ANSI, DEFAULT and anything unknown
    }
}

namespace {

std::unique_ptr<ByteDecodeTable> buildTable(const std::string &codePage) {
    auto table = std::make_unique<ByteDecodeTable>();
    if (codePage.empty()) {
        for (int b = 0; b < 256; ++b)
            (*table)[b] = static_cast<char32_t>(b);
        return table;
    }
    for (int b = 0; b < 256; ++b) {
        // A fresh decoder per byte, so a lead byte of a multi-byte code page cannot swallow
        // the next one.
        QStringDecoder decoder(codePage.c_str());
        if (!decoder.isValid())
            return nullptr;
        const char byte = static_cast<char>(b);
        const QString s = decoder.decode(QByteArrayView(&byte, 1));
        const QString tail = decoder.decode(QByteArrayView());
        const QString all = s + tail;
        char32_t cp = 0xFFFD;
        if (!all.isEmpty())
            cp = all.size() >= 2 && all[0].isHighSurrogate()
                     ? QChar::surrogateToUcs4(all[0], all[1])
                     : all[0].unicode();
        (*table)[b] = cp;
    }
    return table;
}

std::mutex tablesMutex;
std::map<std::string, std::unique_ptr<ByteDecodeTable>> tables;

const ByteDecodeTable *lookup(const std::string &codePage) {
    std::lock_guard<std::mutex> lock(tablesMutex);
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, buildTable(codePage)).first;
    return it->second.get();
}

} // namespace

const ByteDecodeTable &DecodeTableOf(const std::string &codePage) {
    const ByteDecodeTable *table = lookup(codePage);
    if (!table)
        throw std::invalid_argument("unknown code page \"" + codePage + "\"");
    return *table;
}

bool IsKnownCodePage(const std::string &codePage) {
    return lookup(codePage) != nullptr;
}

bool IsSingleByteCodePage(const std::string &codePage) {
    if (codePage.empty())
        return true; // the symbol set: bytes are taken as they are
    QStringEncoder encoder(codePage.c_str());
    if (!encoder.isValid())
        return false;
    // An 8-bit code page turns each character into one byte (or a substitute byte); a multi-byte
    // one needs more for some. Probe the whole Basic Multilingual Plane at once.
    QString all;
    all.reserve(0xF800);
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c >= 0xE000)
            all.append(QChar(static_cast<char16_t>(c)));
    const QByteArray encoded = encoder.encode(all);
    return encoded.size() <= all.size();
}

const std::vector<std::string> &EightBitCodePages() {
    static const std::vector<std::string> pages = [] {
        std::vector<std::string> candidates = {
            "windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254",
            "windows-1255", "windows-1256", "windows-1257", "windows-1258", "windows-874"};
        for (int part = 1; part <= 16; ++part)
            candidates.push_back("ISO-8859-" + std::to_string(part));
        for (const char *page : {"KOI8-R", "KOI8-U", "IBM437", "IBM737", "IBM775", "IBM850",
                                 "IBM852", "IBM855", "IBM857", "IBM860", "IBM861", "IBM862",
                                 "IBM863", "IBM864", "IBM865", "IBM866", "IBM869", "macintosh"})
            candidates.push_back(page);
        std::vector<std::string> known;
        for (const std::string &page : candidates)
            if (IsKnownCodePage(page) && IsSingleByteCodePage(page))
                known.push_back(page);
        return known;
    }();
    return pages;
}
