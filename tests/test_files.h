// Files for tests: whole-file reading and writing, the bytes of a .gdf, font styles by bits.
#pragma once

#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

// Returns the bytes of the file at path, or none when it cannot be read.
QByteArray readAll(const QString &path);

// Writes bytes as the whole file at path; returns false when it could not be written whole.
bool writeFile(const QString &path, const QByteArray &bytes);

// Returns a .gdf: the header of count glyphs from code first, each w x h, in little-endian (or
// big-endian) order, followed by glyphs as they are.
QByteArray gdFile(std::int32_t count, std::int32_t first, std::int32_t w, std::int32_t h,
                  const QByteArray &glyphs, bool bigEndian = false);

// Returns the .gdf the program writes for font in cell (by default the program's default cell).
QByteArray gdFontBytes(const TFont &font, const CellChoice &cell = kDefaultCellMode);

// Returns the styles whose bits are set: bit 0 bold, 1 italic, 2 underline, 3 strikeout.
TFontStyles fontStyles(int bits);

// Returns a TrueType collection of the font files, in their order: each font's table directory is
// copied with its table offsets moved to where the font lands in the collection.
QByteArray collectionOf(const QStringList &files);

// Returns the faces of fonts-crosextra-carlito as one collection: Regular, Bold, Italic and Bold
// Italic, fonts 0 to 3.
QByteArray carlitoCollection();
