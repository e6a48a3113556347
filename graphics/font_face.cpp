#include "graphics/font_face.h"

#include "fileio/safe_file.h"
#include "graphics/graphics_error.h"
#include "graphics/installed_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The largest font file read, in bytes: far above any real font, and a bound on what one file can
// make the program allocate.
constexpr std::uint64_t kMaxFontFileBytes = 512u << 20;

} // namespace

std::string NameList(const std::vector<std::string> &names) {
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

namespace {

// Owns a FreeType library for one lookup.
class Library {
public:
    explicit Library(const std::string &path) {
        if (FT_Init_FreeType(&library_) != 0)
            throw GraphicsError("Cannot read font file \"" + path + "\". FreeType did not start");
    }
    ~Library() { FT_Done_FreeType(library_); }
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;
    FT_Library get() const { return library_; }

private:
    FT_Library library_ = nullptr;
};

// Returns the value of the axis tagged tag in the named instance (from 1) of face, or fallback
// when the face has no such axis.
double axisValue(FT_Library library, FT_Face face, int instance, FT_ULong tag, double fallback) {
    FT_MM_Var *mm = nullptr;
    if (instance <= 0 || FT_Get_MM_Var(face, &mm) != 0)
        return fallback;
    double value = fallback;
    if (static_cast<FT_UInt>(instance) <= mm->num_namedstyles)
        for (FT_UInt axis = 0; axis < mm->num_axis; ++axis)
            if (mm->axis[axis].tag == tag)
                value = mm->namedstyle[instance - 1].coords[axis] / 65536.0;
    FT_Done_MM_Var(library, mm);
    return value;
}

constexpr FT_ULong tagOf(const char (&t)[5]) {
    return (FT_ULong(t[0]) << 24) | (FT_ULong(t[1]) << 16) | (FT_ULong(t[2]) << 8) | FT_ULong(t[3]);
}

// Returns the description of the open face whose FreeType index is index.
FontFace describe(FT_Library library, FT_Face face, const std::string &path, FT_Long index) {
    FontFace f;
    f.Family = face->family_name ? face->family_name : "";
    f.Style = face->style_name ? face->style_name : "";
    f.File = path;
    f.Index = static_cast<int>(index);
    // The flags hold a face's own weight and slant; a named instance shares them with the
    // default instance, so its own are its axis values.
    const int instance = static_cast<int>(index >> 16);
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool flaggedBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    f.Weight = os2 && os2->version != 0xFFFF && os2->usWeightClass > 0 ? os2->usWeightClass
               : flaggedBold                                           ? 700
                                                                       : 400;
    f.Width = os2 && os2->version != 0xFFFF && os2->usWidthClass > 0 ? os2->usWidthClass : 5;
    f.Weight = static_cast<int>(axisValue(library, face, instance, tagOf("wght"), f.Weight));
    // The width axis is in percent of normal; a width class step is 12.5 percent.
    const double widthPercent = axisValue(library, face, instance, tagOf("wdth"), 0);
    if (widthPercent > 0)
        f.Width = static_cast<int>(std::lround(5 + (widthPercent - 100) / 12.5));
    f.Bold = instance > 0 ? f.Weight >= 600 : flaggedBold;
    f.Italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ||
               axisValue(library, face, instance, tagOf("ital"), 0) >= 0.5 ||
               axisValue(library, face, instance, tagOf("slnt"), 0) != 0;
    f.SyntheticBold = !f.Bold;
    f.SyntheticItalic = !f.Italic;
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes == 1)
        f.Strike = std::max(1, static_cast<int>((face->available_sizes[0].y_ppem + 32) >> 6));
    return f;
}

// Returns true when other is face at another bitmap size nearer to pixels than best (the smaller
// size where two are as near): the same family and style, as a Windows .fon holds its sizes.
bool nearerStrike(const FontFace &other, const FontFace &best, const FontFace &face, int pixels) {
    if (other.Strike <= 0 || other.Family != face.Family || other.Style != face.Style ||
        other.Weight != face.Weight || other.Italic != face.Italic)
        return false;
    const int distance = std::abs(other.Strike - pixels),
              bestDistance = std::abs(best.Strike - pixels);
    return distance < bestDistance || (distance == bestDistance && other.Strike < best.Strike);
}

// Returns the faces of the font file at path with their named instances, or only the face whose
// FreeType index is only when only >= 0: when that face is of one bitmap size and pixels is above
// 0, the same face at the size nearest to pixels among the file's faces.
std::vector<FontFace> facesIn(const std::string &path, int only, int pixels = 0) {
    const std::shared_ptr<const std::string> bytes = ReadFontFile(path);
    Library library(path);
    const auto open = [&](FT_Long index, FT_Face &face) {
        return FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte *>(bytes->data()),
                                  static_cast<FT_Long>(bytes->size()), index, &face);
    };
    const auto noFont = [&path] {
        return GraphicsError("Cannot load font file \"" + path +
                             "\". It holds no font the platform can read");
    };
    std::vector<FontFace> faces;
    if (only >= 0) {
        FT_Face face = nullptr;
        if (open(only, face) != 0)
            throw noFont();
        const FontFace asked = describe(library.get(), face, path, only);
        const FT_Long count = std::min<FT_Long>(face->num_faces, 0x10000);
        FT_Done_Face(face);
        FontFace best = asked;
        for (FT_Long index = 0; pixels > 0 && asked.Strike > 0 && index < count; ++index) {
            if (index == only || open(index, face) != 0)
                continue;
            const FontFace other = describe(library.get(), face, path, index);
            FT_Done_Face(face);
            if (nearerStrike(other, best, asked, pixels))
                best = other;
        }
        faces.push_back(best);
        return faces;
    }
    for (FT_Long index = 0, count = 1; index < count; ++index) {
        FT_Face face = nullptr;
        if (open(index, face) != 0) {
            if (index == 0)
                throw noFont();
            continue;
        }
        // A face index has 16 bits; a file that claims more faces is not believed.
        count = std::min<FT_Long>(face->num_faces, 0x10000);
        const FT_Long instances = face->style_flags >> 16;
        faces.push_back(describe(library.get(), face, path, index));
        FT_Done_Face(face);
        for (FT_Long instance = 1; instance <= instances && instance < 0x7FFF; ++instance) {
            const FT_Long full = (instance << 16) | index;
            if (open(full, face) != 0)
                continue;
            faces.push_back(describe(library.get(), face, path, full));
            FT_Done_Face(face);
        }
    }
    return faces;
}

// Returns face with the synthetic styles font asks for and own, the face as its file describes
// it, lacks. The flags come from the font file itself: the matched pattern already says what the
// platform would synthesise, so its weight and slant are not the face's own.
FontFace withSyntheticStyles(FontFace face, const FontFace &own, const TFont &font) {
    face.Weight = own.Weight;
    face.Width = own.Width;
    face.Bold = own.Bold;
    face.Italic = own.Italic;
    face.SyntheticBold = !own.Bold && font.Style.Contains(fsBold);
    face.SyntheticItalic = !own.Italic && font.Style.Contains(fsItalic);
    return face;
}

// Returns how far face is from the regular or bold, upright or italic face asked for: a wrong
// slant first, then the width, then the weight.
int distance(const FontFace &face, bool bold, bool italic) {
    return (face.Italic != italic ? 100000 : 0) + std::abs(face.Width - 5) * 1000 +
           std::abs(face.Weight - (bold ? 700 : 400));
}

} // namespace

std::shared_ptr<const std::string> ReadFontFile(const std::string &path) {
    // The last file read is kept: one conversion opens its face several times (to find it, to
    // count its characters, to draw it), and the file is read once for all of them, as long as
    // it stays the same file with the same contents. Only a file whose last change lies well
    // before the read is kept: a change within the file system's clock step of an earlier one
    // may leave its time as it was, but not a change after the read.
    static std::mutex mutex;
    static std::string keptPath;
    static fileio::FileVersion keptVersion;
    static std::shared_ptr<const std::string> kept;
    try {
        fileio::InputFile file(path);
        const std::lock_guard<std::mutex> lock(mutex);
        if (kept && keptPath == path && keptVersion == file.Version())
            return kept;
        kept.reset(); // not held twice while the new one is read
        auto bytes = std::make_shared<const std::string>(file.ReadAll(kMaxFontFileBytes));
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        if (now - file.Version().ChangedSeconds >= 2) {
            keptPath = path;
            keptVersion = file.Version();
            kept = bytes;
        }
        return bytes;
    } catch (const fileio::FileError &e) {
        throw GraphicsError(e.what());
    }
}

std::vector<FontFace> FacesInFile(const std::string &path) {
    return facesIn(path, -1);
}

FontFace ChooseFace(const std::vector<FontFace> &faces, const std::string &family,
                    const std::string &styleName, bool bold, bool italic) {
    if (faces.empty())
        throw GraphicsError("The font file holds no face");
    const std::string wanted = family.empty() ? faces.front().Family : family;
    std::vector<std::string> families, styles;
    const FontFace *best = nullptr;
    for (const FontFace &face : faces) {
        if (std::find(families.begin(), families.end(), face.Family) == families.end())
            families.push_back(face.Family);
        if (!SameFaceName(face.Family, wanted))
            continue;
        if (std::find(styles.begin(), styles.end(), face.Style) == styles.end())
            styles.push_back(face.Style);
        const bool fits = styleName.empty() ? !best || distance(face, bold, italic) <
                                                           distance(*best, bold, italic)
                                            : !best && SameFaceName(face.Style, styleName);
        if (fits)
            best = &face;
    }
    if (styles.empty())
        throw GraphicsError("Font file \"" + faces.front().File + "\" has no family \"" + wanted +
                            "\"; it has " + NameList(families));
    if (!best)
        throw GraphicsError("Font family \"" + wanted + "\" in \"" + faces.front().File +
                            "\" has no style \"" + styleName + "\"; it has " + NameList(styles));
    return *best;
}

FontFace DrawnFace(const TFont &font) {
    if (font.FontFile.empty()) {
        const FontFace installed = InstalledFace(font);
        return withSyntheticStyles(installed, facesIn(installed.File, installed.Index).front(),
                                   font);
    }
    // A bold or italic file already is what the style asks for: it is not emboldened again.
    if (font.FaceIndex < 0)
        throw GraphicsError("Cannot load font file \"" + font.FontFile + "\". It has no face " +
                            std::to_string(font.FaceIndex));
    FontFace face = facesIn(font.FontFile, font.FaceIndex, font.PixelSize()).front();
    face.Substitute = false;
    return withSyntheticStyles(face, face, font);
}
