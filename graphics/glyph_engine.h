// The FreeType face behind a glyph set and how its glyphs are drawn (internal to the drawing
// services: glyph_set.cpp and the files that redraw some of its glyphs).
#pragma once

#include "graphics/charset.h"
#include "graphics/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct GlyphSet::Engine {
    std::shared_ptr<const std::string> file; // the font file's bytes, which face reads
    FT_Face face = nullptr;
    const ByteDecodeTable *decode = nullptr;
    bool symbolMap = false; // a symbol font's own character map: bytes are its codes
    // For a bitmap font in a legacy code page of its own: the font's code of each character,
    // from its code page's table (a character the font's page lacks is missing).
    std::map<char32_t, unsigned> ownCodes;
    bool ownCodePage = false;
    bool byteCodes = false; // a symbol bitmap font's codes: each byte is the font's code
    bool smooth = false;
    int threshold = 0; // smooth only: the least coverage that is ink, 0 for any
    // The most pixels of a grey glyph taken with its levels of coverage; a larger one is taken
    // as bits of ink (see takeCoverage), for the glyph being drawn.
    std::size_t levelsUpTo = SIZE_MAX;
    THinting hinting = THinting::Native;
    int pixels = 0; // the em size asked for
    int boldPixels = 0;
    bool italic = false;
    bool lines = false;

    ~Engine() {
        if (face)
            FT_Done_Face(face);
    }

    FT_UInt glyphIndex(unsigned char byte) const {
        if (symbolMap) {
            const FT_UInt index = FT_Get_Char_Index(face, 0xF000u | byte);
            return index ? index : FT_Get_Char_Index(face, byte);
        }
        if (byteCodes)
            return FT_Get_Char_Index(face, byte);
        const char32_t character = (*decode)[byte];
        if (ownCodePage) {
            const auto code = ownCodes.find(character);
            return code == ownCodes.end() ? 0 : FT_Get_Char_Index(face, code->second);
        }
        return FT_Get_Char_Index(face, character);
    }
};

// Returns byte's glyph drawn at the face's current size in a cell whose baseline is ascent rows
// down, scaled after hinting to an advance of maxAdvance where wider (when above 0).
RenderedGlyph DrawGlyph(GlyphSet::Engine &e, int ascent, unsigned char byte, int maxAdvance);
