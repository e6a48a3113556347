// What can still be read of a GD font file, for showing one that GD's loaders refuse.
#pragma once

#include "gdfont/gd_font_reader.h"

#include <cstddef>
#include <cstdint>

// Returns the glyphs of the size bytes at data (whose diagnosis is d) as far as they can be
// read: every complete glyph under the header that makes sense (a big-endian header read that
// way), bytes after the last announced glyph ignored. The result's nchars is the number of
// complete glyphs, possibly 0; with no sensible header it holds no glyphs and a zero header.
// Reads only the bytes present and copies at most size bytes.
GdFont readableGdFont(const std::uint8_t *data, std::size_t size, const GdFontDiagnosis &d);
