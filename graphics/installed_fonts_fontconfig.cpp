// The installed fonts through fontconfig, with its substitution rules.
#include "graphics/installed_fonts.h"

#include "graphics/font_config.h"
#include "graphics/graphics_error.h"
#include "graphics/test_hooks.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Lets unique_ptr release a pattern through fontconfig, on a throw as on a return; a null pattern
// never reaches it.
struct PatternDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Returns value n of object, counted from 0, or an empty string when there is none. The text is
// copied because fontconfig hands out a pointer into the pattern, which dies with it.
std::string stringOf(const FcPattern *p, const char *object, int n = 0) {
    FcChar8 *value = nullptr;
    if (FcPatternGetString(p, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char *>(value);
}

// Only the first value counts; fallback is what remains when the pattern holds no integer there.
int intOf(const FcPattern *p, const char *object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(p, object, 0, &value);
    return value;
}

} // namespace

bool SameFaceName(const std::string &a, const std::string &b) {
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8 *>(a.c_str()),
                              reinterpret_cast<const FcChar8 *>(b.c_str())) == 0;
}

namespace {

// Returns true when one of the values of object (a list of names) in the matched face p is name,
// ignoring case.
bool hasName(const FcPattern *p, const char *object, const std::string &name) {
    FcChar8 *value = nullptr;
    // A face can carry several names, such as one per language, so each index is tried until
    // fontconfig reports no match.
    for (int n = 0; FcPatternGetString(p, object, n, &value) == FcResultMatch; ++n)
        if (SameFaceName(reinterpret_cast<const char *>(value), name))
            return true;
    return false;
}

// Returns the values of object (FC_FAMILY, FC_STYLE) of the installed faces that match pattern,
// sorted, each once.
std::vector<std::string> listedValues(FcPattern *pattern, const char *object) {
    CheckFontConfigFile();
    FcObjectSet *objects = FcObjectSetBuild(object, nullptr);
    FcFontSet *set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    std::vector<std::string> values;
    for (int i = 0; set && i < set->nfont; ++i) {
        // Just the first name of each face is listed, though hasName accepts the others too.
        const std::string value = stringOf(set->fonts[i], object);
        if (!value.empty())
            values.push_back(value);
    }
    if (set)
        FcFontSetDestroy(set);
    // unique drops only neighbours that are equal, so the sort has to come first: Bold, Regular,
    // Bold becomes Bold, Bold, Regular and then Bold, Regular.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace

FontFace InstalledFace(const TFont &font) {
    CheckFontConfigFile();
    const bool bold = font.Style.Contains(fsBold), italic = font.Style.Contains(fsItalic);
    Pattern request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(font.Name().c_str()));
    // A style name says weight, width and slant at once; bold and italic then add only what that
    // face lacks.
    if (!font.StyleName.empty()) {
        FcPatternAddString(request.get(), FC_STYLE,
                           reinterpret_cast<const FcChar8 *>(font.StyleName.c_str()));
    } else {
        FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(request.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    }
    // A pixel size of 0 or less is asked for as 1.
    FcPatternAddDouble(request.get(), FC_PIXEL_SIZE, std::max(1, font.PixelSize()));
    // Both substitutions have to run before the match, the configured rules first: the defaults
    // fill in only what is still unset.
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    // The match is the nearest face, not an exact one, so its names are compared with the request
    // below.
    const Pattern match(FcFontMatch(nullptr, request.get(), &result));
    if (!match || stringOf(match.get(), FC_FILE).empty())
        throw GraphicsError("No installed font can draw \"" + font.Name() + "\"");
    FontFace face;
    face.Family = stringOf(match.get(), FC_FAMILY);
    face.Style = stringOf(match.get(), FC_STYLE);
    face.File = stringOf(match.get(), FC_FILE);
    face.Index = intOf(match.get(), FC_INDEX, 0);
    face.Substitute = !hasName(match.get(), FC_FAMILY, font.Name());
    // The style is checked only in the family asked for: a substitute is returned with whatever
    // style it has, and the caller sees Substitute set.
    if (!font.StyleName.empty() && !face.Substitute &&
        !hasName(match.get(), FC_STYLE, font.StyleName))
        throw GraphicsError("Font family \"" + font.Name() + "\" has no style \"" + font.StyleName +
                            "\"; it has " + NameList(InstalledStyles(font.Name())));
    return face;
}

// Lists without substitution, unlike InstalledFace, so a family that is not installed gives an
// empty list.
std::vector<std::string> InstalledStyles(const std::string &family) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    return listedValues(pattern.get(), FC_STYLE);
}

// A pattern with no properties matches every face.
std::vector<std::string> InstalledFamilies() {
    Pattern all(FcPatternCreate());
    return listedValues(all.get(), FC_FAMILY);
}

namespace {

std::atomic<unsigned> fontFilesAdded{0};

} // namespace

bool AddFontFile(const std::string &path) {
    CheckFontConfigFile();
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8 *>(path.c_str())))
        return false;
    // Counted only once the file is in, so a failed call makes no kept face stale; adding one file
    // twice counts twice.
    ++fontFilesAdded;
    return true;
}

unsigned FontFilesAdded() {
    return fontFilesAdded.load();
}
