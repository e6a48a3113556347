#include "code_page.h"

#include "cli_errors.h"
#include "cli_support.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace cli {

namespace {

[[noreturn]] void refuseMultiByte(const QString &name) {
    throw UsageError("encoding " + quoted(name) +
                     " uses more than one byte per character; a GD font needs an 8-bit code page");
}

} // namespace

QString eightBitCodePage(const QString &name) {
    const QByteArray latin = name.toLatin1();
    QStringEncoder encoder(latin.constData());
    if (!encoder.isValid() || !IsKnownCodePage(latin.toStdString()))
        throw UsageError("unknown encoding " + quoted(name) +
                         " (try e.g. windows-1252, ISO-8859-2, KOI8-R or IBM866)");
    if (!IsSingleByteCodePage(latin.toStdString()))
        refuseMultiByte(name);
    return QString::fromLatin1(encoder.name());
}

void requireEightBitCharset(TFontCharset charset) {
    const std::string codePage = CodePageOfCharset(charset);
    if (!IsSingleByteCodePage(codePage))
        refuseMultiByte(QString::fromStdString(codePage));
}

QByteArray encodeText(const QString &text, const QString &codePage) {
    const QByteArray name = codePage.toLatin1();
    QByteArray out;
    QStringList missing;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder encoder(name.constData());
        const QByteArray bytes = encoder.encode(one);
        QStringDecoder decoder(name.constData());
        const QString back = bytes.size() == 1 ? QString(decoder.decode(bytes)) : QString();
        if (encoder.hasError() || back != one) {
            missing << QStringLiteral("\"%1\" (U+%2)")
                           .arg(one, QString::number(static_cast<uint>(c), 16)
                                         .toUpper()
                                         .rightJustified(4, QLatin1Char('0')));
            continue;
        }
        out += bytes;
    }
    if (!missing.isEmpty())
        throw Failure("the text has characters that " + codePage.toStdString() +
                      " cannot encode: " + missing.join(QStringLiteral(", ")).toStdString());
    return out;
}

} // namespace cli
