// Accented letters stay told apart in every code page the program offers, on the faces small text
// is measured on: from their letter, and from each other (é and è, ő and ö, ί and ϊ, ǖ and ü).
#include "gdfont/gd_font_file.h"
#include "graphics/charset.h"
#include "graphics/glyph_set.h"
#include "tests/outline_parts.h"
#include "tests/quality/corpus.h"
#include "tests/skip.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A letter split as canonical decomposition splits it: its base letter, and the marks on it.
struct Decomposed {
    std::u32string base, marks;
};

Decomposed decompose(char32_t c) {
    const char32_t one[] = {c};
    const QString whole = QString::fromUcs4(one, 1).normalized(QString::NormalizationForm_D);
    Decomposed split;
    for (const uint part : whole.toUcs4()) {
        const QChar::Category kind = QChar::category(part);
        const bool mark = kind == QChar::Mark_NonSpacing || kind == QChar::Mark_SpacingCombining ||
                          kind == QChar::Mark_Enclosing;
        (mark ? split.marks : split.base) += part;
    }
    return split;
}

// Returns the accented letters of page, grouped by their base letter: the bytes whose characters
// are one letter with different marks. A mark of its own (a Hebrew or Thai vowel sign, a combining
// accent of Vietnamese) has no letter and no group; a bare letter has no accent to tell apart.
std::vector<std::vector<unsigned char>> accentedGroups(const std::string &page) {
    const ByteDecodeTable &decode = DecodeTableOf(page);
    std::map<std::u32string, std::vector<unsigned char>> byBase;
    for (int byte = kGdFirstCode; byte < 256; ++byte) {
        if (decode[byte] == 0xFFFD)
            continue;
        const Decomposed split = decompose(decode[byte]);
        if (!split.marks.empty() && !split.base.empty() && QChar::isLetter(split.base[0]))
            byBase[split.base].push_back(static_cast<unsigned char>(byte));
    }
    std::vector<std::vector<unsigned char>> groups;
    for (auto &[base, bytes] : byBase)
        groups.push_back(bytes);
    return groups;
}

// Returns where the pairs of bytes of groups are stored alike in the file written (glyph gives each
// byte's cell), as one line each.
std::vector<std::string> storedAlike(const std::vector<std::vector<unsigned char>> &groups,
                                     GlyphSet &set,
                                     const std::function<std::string(unsigned char)> &glyph) {
    std::vector<std::string> twins;
    for (const std::vector<unsigned char> &group : groups)
        for (std::size_t a = 0; a < group.size(); ++a)
            for (std::size_t b = a + 1; b < group.size(); ++b) {
                const unsigned ga = set.GlyphIndex(group[a]), gb = set.GlyphIndex(group[b]);
                if (ga == 0 || gb == 0 || ga == gb || glyph(group[a]) != glyph(group[b]))
                    continue;
                std::ostringstream twin;
                twin << std::hex << unsigned(group[a]) << " and " << unsigned(group[b]);
                twins.push_back(twin.str());
            }
    return twins;
}

struct FtDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

} // namespace

// In every code page, on every face of the corpus, crisp with the default hinting, in the whole
// and the even cell: from 10 pixels up no two letters of one base with different accents are
// stored alike, and from 12 pixels up the parts the outline draws one above the other (an accent
// over its letter, a cedilla under it) are stored as parts of their own, with paper between.
TEST(Accents, AccentedLettersStayApartInEveryCodePage) {
    for (const CorpusFace &face : Corpus())
        if (!std::filesystem::exists(face.file))
            GLYPHORN_SKIP(face.file << " is not installed (scripts/install-deps.sh --tests)");
    FT_Library rawLibrary = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&rawLibrary));
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(rawLibrary);
    std::vector<std::string> twins, merged;
    for (const CorpusFace &face : Corpus()) {
        FT_Face rawFace = nullptr;
        ASSERT_EQ(0, FT_New_Face(library.get(), face.file.c_str(), 0, &rawFace));
        std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
        for (const std::string &page : EightBitCodePages()) {
            const ByteDecodeTable &decode = DecodeTableOf(page);
            const std::vector<std::vector<unsigned char>> groups = accentedGroups(page);
            // The accented letters whose outline draws parts one above the other, and how many.
            std::map<unsigned char, int> apart;
            for (const std::vector<unsigned char> &group : groups)
                for (const unsigned char byte : group)
                    if (FT_Get_Char_Index(rawFace, decode[byte]) != 0)
                        if (const int parts = OutlinePartsApart(rawFace, decode[byte]); parts > 1)
                            apart[byte] = parts;
            for (int pixels = 10; pixels <= 16; ++pixels)
                for (const CellMode cell : {CellMode::Whole, CellMode::Even}) {
                    TFont font;
                    font.FontFile = face.file;
                    font.CodePage = page;
                    font.SetHeight(-pixels);
                    std::string bytes;
                    const CellSize size = WriteGdFont(
                        [&](const void *p, std::size_t n) {
                            bytes.append(static_cast<const char *>(p), n);
                        },
                        font, {}, cell);
                    const std::size_t n = static_cast<std::size_t>(size.Width) * size.Height;
                    const auto stored = [&](unsigned char byte) {
                        return bytes.substr(16 + (byte - kGdFirstCode) * n, n);
                    };
                    std::ostringstream where;
                    where << face.name << ' ' << page << ' ' << pixels << " px "
                          << CellModeName(cell) << ": ";
                    for (const std::string &twin : storedAlike(groups, *GlyphSet::Of(font), stored))
                        twins.push_back(where.str() + twin);
                    for (const auto &[byte, parts] : apart) {
                        const std::string glyph = stored(byte);
                        if (pixels >= 12 && InkParts({glyph.begin(), glyph.end()}, size.Width,
                                                     size.Height) < parts) {
                            std::ostringstream line;
                            line << where.str() << std::hex << unsigned(byte);
                            merged.push_back(line.str());
                        }
                    }
                }
        }
    }
    const auto lines = [](const std::vector<std::string> &list) {
        std::string all;
        for (const std::string &line : list)
            all += line + '\n';
        return all;
    };
    EXPECT_TRUE(twins.empty()) << twins.size() << " pairs (bytes) stored alike:\n" << lines(twins);
    EXPECT_TRUE(merged.empty()) << merged.size() << " letters (bytes) whose parts touch:\n"
                                << lines(merged);
}
