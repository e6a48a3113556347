// Fonts of Debian packages that tests pick faces from, where the releases differ.
#pragma once

#include <optional>
#include <string>

// The variable Inter of fonts-inter-variable. Version 3 (Debian 12) and version 4 (Debian 13)
// name its files, its family and its instances differently.
struct PackagedInter {
    std::string Roman;                // the upright font file
    std::string Italic;               // the italic font file
    std::string Family;               // as fontconfig names it
    std::string SemiBold, ExtraLight; // two named instances, spelt as the font spells them
    // The upright file's styles, in its order, as an error message lists them.
    std::string Styles;
};

// Returns the Inter installed on this machine, or nothing when fonts-inter-variable is missing.
std::optional<PackagedInter> InstalledInter();
