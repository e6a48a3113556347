#include "graphics/glyph_lines.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace {

// Returns the row and thickness of a line whose top lies position font units above the
// baseline and which is thickness units thick, at the face's current size.
GlyphLine lineAt(FT_Face face, int ascent, long position, long thickness) {
    const double scale = face->size->metrics.y_ppem / double(std::max<int>(1, face->units_per_EM));
    GlyphLine line;
    line.Top = ascent - static_cast<int>(std::lround(position * scale));
    line.Rows = std::max(1, static_cast<int>(std::lround(thickness * scale)));
    return line;
}

} // namespace

std::vector<GlyphLine> LinesOf(FT_Face face, int ascent, const TFontStyles &style) {
    std::vector<GlyphLine> lines;
    const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const long upem = std::max<int>(1, face->units_per_EM);
    long underPos = face->underline_position, underThick = face->underline_thickness;
    if (post && post->underlineThickness > 0) {
        underPos = post->underlinePosition;
        underThick = post->underlineThickness;
    }
    if (underThick <= 0)
        underThick = upem / 20;
    if (style.Contains(fsUnderline))
        lines.push_back(lineAt(face, ascent, underPos, underThick));
    if (style.Contains(fsStrikeOut)) {
        // Without an OS/2 table the line goes through the middle of the lower-case letters.
        long position = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutPosition : upem * 26 / 100;
        long thickness = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : underThick;
        lines.push_back(lineAt(face, ascent, position, thickness));
    }
    return lines;
}
