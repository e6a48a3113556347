// Accented letters stay told apart in every code page the program offers: from 10 pixels up, two
// letters of one base with different accents (é and è, ő and ö, ί and ϊ, ǖ and ü) are never
// stored with the same pixels, on the faces small text is measured on, crisp, in the whole
// and the even cell.
#include "gdfont/gd_font_file.h"
#include "graphics/charset.h"
#include "graphics/glyph_set.h"
#include "tests/quality/corpus.h"
#include "tests/skip.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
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

// Returns the groups of bytes of page whose characters are one base letter with different marks,
// each group of at least two letters. A mark of its own (a Hebrew or Thai vowel sign, a combining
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
        if (bytes.size() >= 2)
            groups.push_back(bytes);
    return groups;
}

} // namespace

TEST(AccentTwins, NoTwoAccentedLettersOfOneBaseAreStoredAlike) {
    for (const CorpusFace &face : Corpus())
        if (!std::filesystem::exists(face.file))
            GLYPHORN_SKIP(face.file << " is not installed (scripts/install-deps.sh --tests)");
    std::vector<std::string> twins;
    for (const std::string &page : EightBitCodePages()) {
        const std::vector<std::vector<unsigned char>> groups = accentedGroups(page);
        if (groups.empty())
            continue;
        const ByteDecodeTable &decode = DecodeTableOf(page);
        for (const CorpusFace &face : Corpus())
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
                    const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
                    for (const std::vector<unsigned char> &group : groups)
                        for (std::size_t a = 0; a < group.size(); ++a)
                            for (std::size_t b = a + 1; b < group.size(); ++b) {
                                const unsigned ga = set->GlyphIndex(group[a]),
                                               gb = set->GlyphIndex(group[b]);
                                if (ga == 0 || gb == 0 || ga == gb ||
                                    stored(group[a]) != stored(group[b]))
                                    continue;
                                std::ostringstream twin;
                                twin << face.name << ' ' << page << ' ' << pixels << " px "
                                     << CellModeName(cell) << ": U+" << std::hex
                                     << unsigned(decode[group[a]]) << " and U+"
                                     << unsigned(decode[group[b]]);
                                twins.push_back(twin.str());
                            }
                }
    }
    std::string all;
    for (const std::string &twin : twins)
        all += twin + '\n';
    EXPECT_TRUE(twins.empty()) << twins.size() << " pairs drawn alike:\n" << all;
}
