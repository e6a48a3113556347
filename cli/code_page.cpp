#include "code_page.h"

#include "charset.h"
#include "cli_errors.h"
#include "cli_support.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

namespace cli {

QString eightBitCodePage(const QString &name) {
    const QByteArray latin = name.toLatin1();
    QStringEncoder encoder(latin.constData());
    if (!encoder.isValid() || !IsKnownCodePage(latin.toStdString()))
        throw UsageError("unknown encoding " + quoted(name) +
                         " (try e.g. windows-1252, ISO-8859-2, KOI8-R or IBM866)");
    // An 8-bit code page turns each character into one byte (or a substitute byte); a multi-byte
    // one needs more for some. Probe the whole Basic Multilingual Plane at once.
    QString all;
    all.reserve(0xF800);
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c >= 0xE000)
            all.append(QChar(static_cast<char16_t>(c)));
    const QByteArray encoded = encoder.encode(all);
    if (encoded.size() > all.size())
        throw UsageError("encoding " + quoted(name) +
                         " uses more than one byte per character; a GD font needs an 8-bit "
                         "code page");
    return QString::fromLatin1(encoder.name());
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
