/*
 * Counts, byte by byte through the code page's decode table, how many characters a font's glyph
 * set has, then judges and words the two totals.
 */
#include "graphics/face_coverage.h"

#include "graphics/charset.h"
#include "graphics/glyph_set.h"

#include <memory>

FaceCoverage CoverageOf(const TFont &font) {
    TFont sized = font;
    if (sized.PixelSize() == 0) // the character map is the same at every size
        sized.SetHeight(-1);
    const std::shared_ptr<GlyphSet> set = GlyphSet::Of(sized);
    const std::string page = font.EffectiveCodePage();
    const ByteDecodeTable &decode = DecodeTableOf(page);
    FaceCoverage coverage;
    for (int byte = 32; byte < 256; ++byte) {
        const char32_t c = decode[byte];
        // Undefined bytes and the C0, DEL and C1 controls count in neither total.
        if (c == 0xFFFD || c < 0x20 || (c >= 0x7F && c <= 0x9F))
            continue;
        ++coverage.Printable;
        if (set->HasGlyph(static_cast<unsigned char>(byte)))
            ++coverage.Present;
    }
    return coverage;
}

bool TooFewGlyphs(const FaceCoverage &coverage) {
    // Multiplying keeps the quarter exact where dividing would truncate: of 218 printable
    // characters 54 are too few (216 < 218) and 55 pass.
    return coverage.Present * 4 < coverage.Printable;
}

std::string CoverageText(const TFont &font, const FaceCoverage &coverage) {
    const std::string page = font.EffectiveCodePage();
    return "the face has " + std::to_string(coverage.Present) + " of the " +
           std::to_string(coverage.Printable) + " printable characters of " +
           (page.empty() ? std::string("the symbol set") : page);
}
