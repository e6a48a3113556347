// The .fnt layout (version 2, little-endian), as Windows 3 wrote it and FreeType reads it:
//
//   offset  size  field
//   0       2     version (0x0200)            2    4   file size
//   6       60    copyright                   66   2   type (0: raster)
//   68      2     points                      70   4   vertical, horizontal resolution
//   74      2     ascent                      76   4   internal, external leading
//   80      3     italic, underline, strikeout 83  2   weight
//   85      1     charset                     86   4   pixel width (0: proportional), height
//   90      1     pitch and family            91   4   average, largest width
//   95      4     first, last, default (from first) and break character
//   99      2     bytes a row                 101  4   device name offset
//   105     4     face name offset            109  8   bits pointer, bits offset
//   117     1     reserved
//   118     4 a code, last - first + 2 codes: width and offset of its bits (the last one a
//           blank), then each glyph's bits in columns of 8 pixels, each column top to bottom,
//           then the face name.
#include "tests/windows_font_files.h"

#include <algorithm>

namespace {

void put16(QByteArray &b, int at, int value) {
    b[at] = static_cast<char>(value & 0xFF);
    b[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(QByteArray &b, int at, int value) {
    put16(b, at, value & 0xFFFF);
    put16(b, at + 2, (value >> 16) & 0xFFFF);
}

} // namespace

QByteArray fntFile(const FntFont &font) {
    const int first = font.Glyphs.begin()->first, last = font.Glyphs.rbegin()->first;
    const int entries = last - first + 2;
    const int tableEnd = 118 + 4 * entries;
    QByteArray bits;
    QByteArray table(4 * entries, '\0');
    int widest = 1, widthSum = 0;
    for (int code = first; code <= last + 1; ++code) {
        const auto found = font.Glyphs.find(static_cast<unsigned char>(code));
        const FntGlyph blank{1, std::vector<std::uint8_t>(font.Height, 0)};
        const FntGlyph &g = code <= last && found != font.Glyphs.end() ? found->second : blank;
        put16(table, 4 * (code - first), g.Width);
        put16(table, 4 * (code - first) + 2, tableEnd + bits.size());
        for (int row = 0; row < font.Height; ++row)
            bits += static_cast<char>(row < int(g.Rows.size()) ? g.Rows[row] : 0);
        widest = std::max(widest, g.Width);
        widthSum += g.Width;
    }
    QByteArray face = QByteArray::fromStdString(font.Face) + '\0';
    QByteArray b(118, '\0');
    const int size = tableEnd + bits.size() + face.size();
    put16(b, 0, 0x0200);
    put32(b, 2, size);
    put16(b, 68, font.Points);
    put16(b, 70, 96);
    put16(b, 72, 96);
    put16(b, 74, font.Ascent);
    put16(b, 76, font.InternalLeading);
    put16(b, 83, font.Weight);
    b[85] = static_cast<char>(font.Charset);
    put16(b, 88, font.Height);
    b[90] = 0x21; // variable pitch, swiss
    put16(b, 91, widthSum / entries);
    put16(b, 93, widest);
    b[95] = static_cast<char>(first);
    b[96] = static_cast<char>(last);
    b[97] = static_cast<char>(font.DefaultChar - first);
    b[98] = static_cast<char>(' ' - first);
    put16(b, 99, 2);
    put32(b, 105, tableEnd + bits.size());
    put32(b, 113, tableEnd);
    return b + table + bits + face;
}

// The .fon layout: an MZ header whose word at 0x3C is the offset of the NE header; the NE
// header's words at 0x24 and 0x26 are the offsets, from the NE header, of its resource table
// and of the resource names after it. The resource table is an alignment shift, then per type
// its id (0x8008 for fonts), count and 4 reserved bytes, then 12 bytes a resource (offset and
// length in units of 1 << shift, flags, id, 4 reserved), ending in a type id of 0.
QByteArray fonFile(const QList<QByteArray> &fonts) {
    constexpr int kNe = 0x40, kResources = 0x40, kShift = 4;
    QByteArray b(kNe + kResources, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, kNe);
    b[kNe] = 'N';
    b[kNe + 1] = 'E';
    QByteArray table(2 + 8 + 12 * fonts.size() + 2, '\0');
    put16(table, 0, kShift);
    put16(table, 2, 0x8008);
    put16(table, 4, static_cast<int>(fonts.size()));
    put16(b, kNe + 0x24, kResources);
    put16(b, kNe + 0x26, kResources + table.size());
    QByteArray body;
    int at = b.size() + table.size();
    for (int i = 0; i < fonts.size(); ++i) {
        at = (at + (1 << kShift) - 1) & ~((1 << kShift) - 1);
        const int start = b.size() + table.size() + body.size();
        body += QByteArray(at - start, '\0');
        put16(table, 10 + 12 * i, at >> kShift);
        put16(table, 12 + 12 * i,
              (static_cast<int>(fonts[i].size()) + (1 << kShift) - 1) >> kShift);
        put16(table, 16 + 12 * i, 0x8001 + i);
        body += fonts[i];
        at += fonts[i].size();
    }
    QByteArray out = b + table + body;
    out += QByteArray(((out.size() + 15) & ~15) - out.size(), '\0');
    return out;
}
