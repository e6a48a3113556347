// The faces small text is measured on: Regular faces of Debian font packages, serif and sans,
// TrueType and CFF, one of them variable.
#pragma once

#include <string>
#include <vector>

// One face of the corpus: a font file of a Debian package.
struct CorpusFace {
    std::string name, file;
};

// Returns the corpus's faces, whether installed or not (scripts/install-deps.sh --tests installs
// them).
const std::vector<CorpusFace> &Corpus();

// Returns the path of Liberation's font file named file: in fonts-liberation2's folder (Debian
// 12) or fonts-liberation's (Debian 13), whichever holds it (the first when neither does).
std::string LiberationFile(const std::string &file);
