/*
 * Looks in one fixed folder for two known sets of Inter file names and returns the first set whose
 * upright and italic files both exist, or nothing.
 */
#include "tests/packaged_fonts.h"

#include <filesystem>

std::optional<PackagedInter> InstalledInter() {
    const std::string folder = "/usr/share/fonts/truetype/inter-vf/";
    const PackagedInter known[] = {
        {folder + "Inter-roman.var.ttf", folder + "Inter-italic.var.ttf", "Inter", "Semi Bold",
         "Extra Light",
         "Regular, Thin, Extra Light, Light, Medium, Semi Bold, Bold, Extra Bold, Black"},
        {folder + "InterVariable.ttf", folder + "InterVariable-Italic.ttf", "Inter Variable",
         "SemiBold", "ExtraLight",
         "Regular, Thin, ExtraLight, Light, Medium, SemiBold, Bold, ExtraBold, Black"},
    };
    for (const PackagedInter &inter : known) {
        // With an error code is_regular_file does not throw, so a missing folder merely rejects
        // this entry.
        std::error_code error;
        if (std::filesystem::is_regular_file(inter.Roman, error) &&
            std::filesystem::is_regular_file(inter.Italic, error))
            return inter;
    }
    return std::nullopt;
}
