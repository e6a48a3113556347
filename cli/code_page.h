// The 8-bit code pages a GD font's bytes stand for, and encoding text into them.
#pragma once

#include <QByteArray>
#include <QString>

namespace cli {

// Returns the code page's canonical name when the codec knows it and every character becomes at
// most one byte in it; throws UsageError otherwise.
QString eightBitCodePage(const QString &name);

// Returns the bytes of text in codePage; throws Failure naming every character the code page
// lacks.
QByteArray encodeText(const QString &text, const QString &codePage);

} // namespace cli
