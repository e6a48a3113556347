#include "cli/font_lookup.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "cli/option_values.h"
#include "graphics/font_face.h"
#include "graphics/graphics_error.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cli {
namespace {

// Returns the characters of name with the ASCII letters in lower case.
std::u32string lowerCase(const std::string &name) {
    std::u32string lower = characters(name);
    for (char32_t &c : lower)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    return lower;
}

// Returns true when a and b are the same name, letter case aside.
bool sameName(const std::string &a, const std::string &b) {
    return lowerCase(a) == lowerCase(b);
}

// Returns the installed family spelled as installed, or an empty string.
std::string installedFamily(const std::string &family, const std::vector<std::string> &families) {
    for (const std::string &f : families)
        if (sameName(f, family))
            return f;
    return {};
}

// Returns the face number --face-index gives, or -1 when it is not given.
int faceIndexOption(const ParsedOptions &p) {
    return p.isSet("face-index") ? intOption(p, "face-index", 0, 0xFFFF) : -1;
}

// Returns faces with only the face number index of the file (its named instances included);
// all of them when index is -1. Throws Failure when the file has no such face.
std::vector<FontFace> facesNumbered(const std::vector<FontFace> &faces, int index,
                                    const std::string &path) {
    if (index < 0)
        return faces;
    std::vector<FontFace> numbered;
    int last = 0;
    for (const FontFace &face : faces) {
        last = std::max(last, face.Index & 0xFFFF);
        if ((face.Index & 0xFFFF) == index)
            numbered.push_back(face);
    }
    if (numbered.empty())
        throw Failure("font file " + quoted(path) + " has no face " + std::to_string(index) +
                      "; its faces are numbered 0 to " + std::to_string(last));
    return numbered;
}

// Sets font to the face of the font file at path that --font, --face-index, --style, --bold and
// --italic pick: the file's first family unless --font names one, its regular face unless a style
// is asked for.
void useFontFile(const ParsedOptions &p, TFont &font) {
    const std::string path = p.value("font-file");
    std::vector<FontFace> faces;
    try {
        // The file is read whole first, so the reason it cannot be read is its own.
        ReadFontFile(path);
    } catch (const GraphicsError &e) {
        throw Failure(e.what());
    }
    try {
        faces = FacesInFile(path);
    } catch (const GraphicsError &) {
        throw Failure("Cannot load font file " + quoted(path) +
                      ". It holds no font the platform can read");
    }
    try {
        const FontFace face =
            ChooseFace(facesNumbered(faces, faceIndexOption(p), path), p.value("font"),
                       font.StyleName, font.Style.Contains(fsBold), font.Style.Contains(fsItalic));
        // The face is taken from the file; the name is only a description.
        font.SetName(face.Family);
        font.FontFile = path;
        font.FaceIndex = face.Index;
        // The face index already says which style it is.
        font.StyleName.clear();
    } catch (const GraphicsError &e) {
        throw Failure(e.what());
    }
}

// Sets font's name to the installed family requested and checks that the platform draws that
// family at font's size and style, unless allowSubstitute accepts whatever it draws.
void useInstalledFamily(const std::string &requested, bool allowSubstitute, TFont &font) {
    const std::vector<std::string> families = InstalledFamilies();
    const std::string installed = installedFamily(requested, families);
    const std::string family = installed.empty() ? requested : installed;
    font.SetName(family);
    FontFace drawn;
    try {
        drawn = DrawnFace(font);
    } catch (const GraphicsError &e) {
        throw Failure(e.what());
    }
    if (!drawn.Substitute || allowSubstitute)
        return;
    if (installed.empty())
        throw Failure("no installed font family " + quoted(requested) + "; the closest is " +
                      quoted(closestFamily(requested, families)) +
                      " (--allow-substitute accepts whatever the platform draws instead)");
    throw Failure("the platform draws font family " + quoted(family) + " as " +
                  cli::quoted(drawn.Family) + " (--allow-substitute accepts that)");
}

// Returns the edit distance of the character strings a and b.
int editDistance(const std::u32string &a, const std::u32string &b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

int editDistance(const std::string &a, const std::string &b) {
    return editDistance(characters(a), characters(b));
}

std::string closestFamily(const std::string &family, const std::vector<std::string> &families) {
    std::string best;
    int bestDistance = 0;
    const std::u32string wanted = lowerCase(family);
    for (const std::string &f : families) {
        const int d = editDistance(wanted, lowerCase(f));
        if (best.empty() || d < bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best;
}

void resolveFont(const ParsedOptions &p, TFont &font) {
    if (p.isSet("style"))
        font.StyleName = p.value("style");
    if (p.isSet("font-file"))
        useFontFile(p, font);
    else
        useInstalledFamily(p.value("font"), p.isSet("allow-substitute"), font);
}

} // namespace cli
