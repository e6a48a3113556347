#include "code_page.h"

#include "cli_errors.h"
#include "cli_support.h"

#include <QStringList>

#include <map>

namespace cli {

namespace {

[[noreturn]] void refuseMultiByte(const QString &name) {
    throw UsageError("encoding " + quoted(name) +
                     " uses more than one byte per character; a GD font needs an 8-bit code page");
}

} // namespace

QString eightBitCodePage(const QString &name) {
    const std::string page = name.toStdString();
    if (page.empty() || !IsKnownCodePage(page))
        throw UsageError("unknown encoding " + quoted(name) +
                         " (try e.g. windows-1252, ISO-8859-2, KOI8-R or IBM866)");
    if (!IsSingleByteCodePage(page))
        refuseMultiByte(name);
    return QString::fromStdString(UsualCodePageName(page));
}

void requireEightBitCharset(TFontCharset charset) {
    const std::string codePage = CodePageOfCharset(charset);
    if (!IsSingleByteCodePage(codePage))
        refuseMultiByte(QString::fromStdString(codePage));
}

QByteArray encodeText(const QString &text, const QString &codePage) {
    // The byte of each character the page has; the lowest where two bytes stand for one.
    std::map<char32_t, char> byteOf;
    const ByteDecodeTable &decode = DecodeTableOf(codePage.toStdString());
    for (int b = 0; b < 256; ++b)
        if (decode[b] != 0xFFFD)
            byteOf.emplace(decode[b], static_cast<char>(b));
    QByteArray out;
    QStringList missing;
    for (const char32_t c : text.toUcs4()) {
        const auto found = byteOf.find(c);
        if (found != byteOf.end()) {
            out += found->second;
            continue;
        }
        missing << QStringLiteral("\"%1\" (U+%2)")
                       .arg(QString::fromUcs4(&c, 1), QString::number(static_cast<uint>(c), 16)
                                                          .toUpper()
                                                          .rightJustified(4, QLatin1Char('0')));
    }
    if (!missing.isEmpty())
        throw Failure("the text has characters that " + codePage.toStdString() +
                      " cannot encode: " + missing.join(QStringLiteral(", ")).toStdString());
    return out;
}

} // namespace cli
