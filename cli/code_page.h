// The 8-bit code pages a GD font's bytes stand for, and encoding text into them.
#pragma once

#include "charset.h"

#include <QByteArray>
#include <QString>

namespace cli {

// Returns the code page's usual name (windows-1251 for cp1251) when the codec knows it and every
// character becomes at most one byte in it; throws UsageError otherwise.
QString eightBitCodePage(const QString &name);

// Throws UsageError, with the message --encoding gives, when the code page of charset is not an
// 8-bit one.
void requireEightBitCharset(TFontCharset charset);

// Returns the bytes of text in codePage; throws Failure naming every character the code page
// lacks.
QByteArray encodeText(const QString &text, const QString &codePage);

} // namespace cli
