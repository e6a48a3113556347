// Turning the text of command-line options into values; every mistake is a UsageError.
#pragma once

#include "charset.h"
#include "color.h"

#include <QSize>
#include <QString>

class QCommandLineParser;

namespace cli {

// Returns the whole number value of option, which must lie in [low, high].
int intOption(const QCommandLineParser &p, const QString &option, int low, int high);

// Returns the character set for a --charset value: a number 0..255 or a known key such as
// "russian", compared without regard to case.
TFontCharset parseCharset(const QString &value);

// Returns the colour for a --color value: six hex digits RRGGBB, red first, with an optional '#'.
TColor parseColor(const QString &value);

// Returns the size in pixels for a --preview-size value WIDTHxHEIGHT.
QSize parsePreviewSize(const QString &value);

} // namespace cli
