#include "font_lookup.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "font_face.h"
#include "graphics_error.h"
#include "safe_file.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <system_error>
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

// Sets font to the face of the font file at path: the first one of family requested, or the
// file's first face when requested is empty.
void useFontFile(const std::string &path, const std::string &requested, TFont &font) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(path, error).type();
    const bool exists = !error && type != std::filesystem::file_type::not_found;
    if (!exists || !fileio::IsReadableFile(path))
        throw Failure("Cannot read font file " + quoted(path) + ". " +
                      (exists ? "It is not a readable file" : "No such file"));
    std::vector<FontFace> faces;
    try {
        faces = FacesInFile(path);
    } catch (const GraphicsError &) {
        throw Failure("Cannot load font file " + quoted(path) +
                      ". It holds no font the platform can read");
    }
    std::vector<std::string> families;
    for (const FontFace &face : faces) {
        if (requested.empty() || sameName(face.Family, requested)) {
            // The face is taken from the file; the name is only a description, so a long family
            // name is fine here.
            font.SetName(face.Family);
            font.FontFile = path;
            font.FaceIndex = face.Index;
            return;
        }
        if (std::find(families.begin(), families.end(), face.Family) == families.end())
            families.push_back(face.Family);
    }
    std::string list;
    for (const std::string &family : families)
        list += (list.empty() ? "" : ", ") + family;
    throw Failure("font file " + quoted(path) + " has no family " + quoted(requested) +
                  "; it has " + list);
}

// Sets font's name to the installed family requested and checks that the platform draws that
// family at font's size and style, unless allowSubstitute accepts whatever it draws.
void useInstalledFamily(const std::string &requested, bool allowSubstitute, TFont &font) {
    const std::vector<std::string> families = InstalledFamilies();
    const std::string installed = installedFamily(requested, families);
    const std::string family = installed.empty() ? requested : installed;
    font.SetName(family);
    if (font.Name() != family)
        throw Failure("font family " + quoted(family) +
                      " has more than 31 characters, more than a font description holds");
    const FontFace drawn = DrawnFace(font);
    if (!drawn.Substitute || allowSubstitute)
        return;
    if (installed.empty())
        throw Failure("no installed font family " + quoted(requested) + "; the closest is " +
                      quoted(closestFamily(requested, families)) +
                      " (--allow-substitute accepts whatever the platform draws instead)");
    throw Failure("the platform draws font family " + quoted(family) + " as " +
                  quoted(drawn.Family) + " (--allow-substitute accepts that)");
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
    const std::string &requested = p.value("font");
    if (p.isSet("font-file"))
        useFontFile(p.value("font-file"), requested, font);
    else
        useInstalledFamily(requested, p.isSet("allow-substitute"), font);
}

} // namespace cli
