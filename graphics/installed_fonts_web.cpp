// A web page has no installed fonts: every font it draws is a font file the user gave it.
#include "graphics/installed_fonts.h"

#include "graphics/graphics_error.h"
#include "graphics/test_hooks.h"

#include <algorithm>
#include <cctype>

FontFace InstalledFace(const TFont &font) {
    throw GraphicsError("No installed font can draw \"" + font.Name() +
                        "\": a web page has no installed fonts; choose a font file");
}

// Letter case is folded in ASCII only: without fontconfig's tables a non-ASCII style name must
// be given as the file spells it.
bool SameFaceName(const std::string &a, const std::string &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::vector<std::string> InstalledStyles(const std::string &) {
    return {};
}

std::vector<std::string> InstalledFamilies() {
    return {};
}

bool AddFontFile(const std::string &) {
    return false;
}

unsigned FontFilesAdded() {
    return 0;
}
