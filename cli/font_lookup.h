// Finding the font family that --font and --font-file name, and suggesting one for a misspelling.
#pragma once

#include "font.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace cli {

// Returns the number of single-character insertions, deletions and replacements that turn a
// into b.
int editDistance(const QString &a, const QString &b);

// Returns the family among families whose name is closest to family; an empty string when
// families is empty.
QString closestFamily(const QString &family, const QStringList &families);

// Sets font to the face --font or --font-file names: an installed family (spelled as installed)
// that the platform draws without a substitute, or the face of a font file (the one of family
// --font when given). Throws Failure when there is no such face.
void resolveFont(const QCommandLineParser &p, TFont &font);

} // namespace cli
