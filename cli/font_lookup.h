// Finding the font family that --font and --font-file name, and suggesting one for a misspelling.
#pragma once

#include "cli/command_parser.h"
#include "graphics/font.h"

#include <string>
#include <vector>

namespace cli {

// Returns the number of single-character insertions, deletions and replacements that turn a
// into b, both UTF-8, counting characters.
int editDistance(const std::string &a, const std::string &b);

// Returns the family among families whose name is closest to family, letter case aside; an
// empty string when families is empty.
std::string closestFamily(const std::string &family, const std::vector<std::string> &families);

// Sets font to the face --font or --font-file names: an installed family (spelled as installed)
// that the platform draws without a substitute, or the face of a font file (the one of family
// --font when given). Throws Failure when there is no such face.
void resolveFont(const ParsedOptions &p, TFont &font);

} // namespace cli
