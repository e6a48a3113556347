// The scripts the font dialog offers for a face, the script a writing system picks, and the
// dialog's sample: a line of the script's letters drawn as the program draws the file.
#pragma once

#include "graphics/charset.h"
#include "graphics/font.h"

#include <QFontDatabase>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

// Returns the scripts a face of family offers: Western first, the Latin-based ones for a face
// with Latin letters, one for each other writing system it covers, and Default for every face.
std::vector<CharsetInfo> scriptsOf(const QString &family);

// Returns the script picking the writing system system picks where current is not one of it:
// its first script; current where it is one of it (Default counts as Latin); nothing where no
// 8-bit code page writes it.
std::optional<TFontCharset> scriptForWritingSystem(QFontDatabase::WritingSystem system,
                                                   TFontCharset current);

// Returns a line of font's script (its charset's letters) drawn in font, its size, style and
// colour, centred in a picture of size on the preview's background, as the file will hold it;
// throws what drawing throws (a face nothing draws).
QImage drawnSample(const TFont &font, QSize size);
