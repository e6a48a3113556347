// Entry points for the tests, benchmarks and fuzz targets only: the program itself reads .gdf
// files through LoadGdFontFile and GdFontFileReader, which bound their memory by the file's size.
#pragma once

#include "gdfont/gd_font_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Returns the font held in size bytes at data; throws GdFontError naming name and the first
// problem when the bytes are not a loadable GD font (see GdFontDiagnosis::Loadable).
GdFont ParseGdFont(const std::uint8_t *data, std::size_t size, const std::string &name);
