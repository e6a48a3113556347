// Parts of glyphs as their outlines draw them and as a picture holds them, for the tests that
// check parts kept apart.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

// Returns how many parts the outline of character c in face draws apart, one above the other:
// groups of contours whose rows overlap (an accent and its letter, the dot and stem of an i).
int OutlinePartsApart(FT_Face face, char32_t c);

// Returns the number of 8-connected parts of ink in a width x height mask (non-zero for ink).
int InkParts(std::vector<std::uint8_t> mask, int width, int height);
