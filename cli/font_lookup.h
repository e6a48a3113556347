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

// Returns the family among families (as the font database lists them) whose name is closest to
// family, without any " [Foundry]" suffix; an empty string when families is empty.
QString closestFamily(const QString &family, const QStringList &families);

// Returns the family to draw with for --font and --font-file, checking that the platform has it
// and draws it at font's size and style. Throws Failure when it does not.
QString resolveFamily(const QCommandLineParser &p, const TFont &font);

} // namespace cli
