#include "font_face.h"

#include "graphics_error.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace {

struct PatternDeleter {
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

std::string stringOf(const FcPattern *p, const char *object, int n = 0) {
    FcChar8 *value = nullptr;
    if (FcPatternGetString(p, object, n, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char *>(value);
}

int intOf(const FcPattern *p, const char *object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(p, object, 0, &value);
    return value;
}

// Returns true when one of the family names of the matched face p is family, ignoring case.
bool hasFamily(const FcPattern *p, const std::string &family) {
    FcChar8 *value = nullptr;
    for (int n = 0; FcPatternGetString(p, FC_FAMILY, n, &value) == FcResultMatch; ++n)
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8 *>(family.c_str())) == 0)
            return true;
    return false;
}

// Returns the faces of the font file at path, or only its face index when index >= 0.
std::vector<FontFace> facesIn(const std::string &path, int only) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw GraphicsError("Cannot read font file \"" + path + "\". FreeType did not start");
    struct Done {
        FT_Library library;
        ~Done() { FT_Done_FreeType(library); }
    } done{library};
    std::vector<FontFace> faces;
    for (FT_Long index = std::max(0, only), count = index + 1; index < count; ++index) {
        FT_Face face = nullptr;
        const FT_Error error = FT_New_Face(library, path.c_str(), index, &face);
        if (error != 0) {
            if (index == 0 || only >= 0)
                throw GraphicsError("Cannot load font file \"" + path + "\". " +
                                    (error == FT_Err_Cannot_Open_Resource
                                         ? std::string(std::strerror(errno))
                                         : "It holds no font the platform can read"));
            continue;
        }
        if (only < 0)
            count = face->num_faces;
        FontFace f;
        f.Family = face->family_name ? face->family_name : "";
        f.Style = face->style_name ? face->style_name : "";
        f.File = path;
        f.Index = static_cast<int>(index);
        // The flags hold the face's own weight and slant.
        f.SyntheticBold = (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
        f.SyntheticItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
        FT_Done_Face(face);
        faces.push_back(f);
    }
    return faces;
}

FontFace installedFace(const TFont &font) {
    const bool bold = font.Style.Contains(fsBold), italic = font.Style.Contains(fsItalic);
    Pattern request(FcPatternCreate());
    FcPatternAddString(request.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8 *>(font.Name().c_str()));
    FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(request.get(), FC_PIXEL_SIZE, std::max(1, font.PixelSize()));
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, request.get(), &result));
    if (!match || stringOf(match.get(), FC_FILE).empty())
        throw GraphicsError("No installed font can draw \"" + font.Name() + "\"");
    FontFace face;
    face.Family = stringOf(match.get(), FC_FAMILY);
    face.Style = stringOf(match.get(), FC_STYLE);
    face.File = stringOf(match.get(), FC_FILE);
    face.Index = intOf(match.get(), FC_INDEX, 0);
    face.Substitute = !hasFamily(match.get(), font.Name());
    return face;
}

// Returns face with the synthetic styles font asks for and own, the face as its file describes
// it, lacks. The flags come from the font file itself: the matched pattern already says what the
// platform would synthesise, so its weight and slant are not the face's own.
FontFace withSyntheticStyles(FontFace face, const FontFace &own, const TFont &font) {
    face.SyntheticBold = own.SyntheticBold && font.Style.Contains(fsBold);
    face.SyntheticItalic = own.SyntheticItalic && font.Style.Contains(fsItalic);
    return face;
}

} // namespace

std::vector<FontFace> FacesInFile(const std::string &path) {
    return facesIn(path, -1);
}

FontFace DrawnFace(const TFont &font) {
    if (font.FontFile.empty()) {
        const FontFace installed = installedFace(font);
        return withSyntheticStyles(installed, facesIn(installed.File, installed.Index).front(),
                                   font);
    }
    // A bold or italic file already is what the style asks for: it is not emboldened again.
    if (font.FaceIndex < 0)
        throw GraphicsError("Cannot load font file \"" + font.FontFile + "\". It has no face " +
                            std::to_string(font.FaceIndex));
    FontFace face = facesIn(font.FontFile, font.FaceIndex).front();
    face.Substitute = false;
    return withSyntheticStyles(face, face, font);
}

std::vector<std::string> InstalledFamilies() {
    Pattern all(FcPatternCreate());
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *set = FcFontList(nullptr, all.get(), objects);
    FcObjectSetDestroy(objects);
    std::vector<std::string> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        const std::string family = stringOf(set->fonts[i], FC_FAMILY);
        if (!family.empty())
            families.push_back(family);
    }
    if (set)
        FcFontSetDestroy(set);
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

namespace {

std::atomic<unsigned> fontFilesAdded{0};

} // namespace

bool AddFontFile(const std::string &path) {
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8 *>(path.c_str())))
        return false;
    ++fontFilesAdded;
    return true;
}

unsigned FontFilesAdded() {
    return fontFilesAdded.load();
}
