#include "option_values.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "code_page.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStringList>

#include <string>

namespace cli {
namespace {

// The largest preview width and height, in pixels.
constexpr int kMaxPreviewSide = 10000;

} // namespace

int intOption(const QCommandLineParser &p, const QString &option, int low, int high) {
    bool ok = false;
    const int value = p.value(option).toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError("--" + option.toStdString() + " must be a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high) + ", not " +
                         quoted(p.value(option)));
    return value;
}

TFontCharset parseCharset(const QString &value) {
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (isNumber) {
        if (number < 0 || number > 255)
            throw UsageError("--charset number must be from 0 to 255, not " + quoted(value));
        // A GD font has one byte per glyph, so the charset's code page must have too.
        requireEightBitCharset(static_cast<TFontCharset>(number));
        return static_cast<TFontCharset>(number);
    }
    QStringList keys;
    for (const CharsetInfo &c : KnownCharsets()) {
        if (value.compare(QLatin1String(c.key), Qt::CaseInsensitive) == 0)
            return c.charset;
        keys << QLatin1String(c.key);
    }
    throw UsageError("unknown --charset " + quoted(value) + "; use a number 0..255 or one of " +
                     keys.join(QStringLiteral(", ")).toStdString());
}

TColor parseColor(const QString &value) {
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        throw UsageError("--color must be six hex digits RRGGBB (red first), not " + quoted(value));
    const uint rgb = m.captured(1).toUInt(nullptr, 16);
    return RGBColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

QSize parsePreviewSize(const QString &value) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch m = pattern.match(value);
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w < 1 || h < 1 || w > kMaxPreviewSide || h > kMaxPreviewSide)
        throw UsageError("--preview-size must be WIDTHxHEIGHT, each from 1 to " +
                         std::to_string(kMaxPreviewSide) + ", not " + quoted(value));
    return {w, h};
}

} // namespace cli
