// Reading GD bitmap font files (.gdf) safely, and judging whether GD's loaders accept them.
#pragma once

#include "gdfont/gd_font_format.h"

#include "fileio/safe_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Everything known about a buffer that claims to be a GD font file. The header is read in the
// little-endian order every GD loader on this platform uses.
struct GdFontDiagnosis {
    // The size of the buffer in bytes.
    std::uint64_t FileSize = 0;
    // True when the buffer holds at least the 16 header bytes; the fields below that describe
    // the header are meaningful only then.
    bool HasHeader = false;
    // The header as GD reads it (little-endian).
    GdFontHeader Header;
    // True when count, width and height are all positive and their product is at most
    // 2,147,483,647, as GD's loaders demand.
    bool FieldsValid = false;
    // True when the header only makes sense read big-endian: a file written on the wrong
    // machine, which GD's loaders misread.
    bool BigEndian = false;
    // The header read big-endian (meaningful when BigEndian is true).
    GdFontHeader SwappedHeader;
    // The file size the header announces, 16 + count x width x height bytes (0 unless
    // FieldsValid).
    std::int64_t ExpectedSize = 0;
    // Glyph bytes (within the announced data that is present) other than 0 and 1; GD draws
    // every non-zero byte as ink.
    std::uint64_t OtherBytes = 0;
    // True when GD's strictest loader (PHP's imageloadfont) accepts the file: a valid
    // little-endian header and exactly the announced size.
    bool Loadable = false;
    // One sentence per reason the file is not loadable, most basic first (empty when Loadable).
    std::vector<std::string> Problems;
    // One sentence per remark that does not stop loading (unusual bytes, unreachable codes).
    std::vector<std::string> Notes;
};

// Returns the diagnosis of size bytes at data; reads only those bytes and allocates nothing
// in proportion to what the header claims.
GdFontDiagnosis DiagnoseGdFont(const std::uint8_t *data, std::size_t size);

// A loaded GD font: the header and count x width x height glyph bytes.
struct GdFont {
    GdFontHeader Header;
    // Glyph bytes, glyph after glyph, each Height rows of Width bytes from the top-left.
    std::vector<std::uint8_t> Glyphs;

    // Returns true when code has a glyph in this font.
    bool HasCode(std::int64_t code) const;
    // Returns true when pixel (x, y) of code's glyph is ink (any non-zero byte); code must
    // satisfy HasCode and x, y lie inside the cell.
    bool Ink(std::int64_t code, int x, int y) const;
};

// Returns the diagnosis of the file at path, reading it in pieces so that memory does not grow
// with its size; throws fileio::FileError naming the file when it cannot be read or is not a
// regular file (a pipe or device is refused without waiting for it).
GdFontDiagnosis DiagnoseGdFontFile(const std::filesystem::path &path);

// A loadable GD font file open for reading in pieces, so that memory does not grow with its size.
class GdFontFileReader {
public:
    // Opens path and judges its header and size; throws GdFontError naming the file and the first
    // problem when GD's loaders refuse it, fileio::FileError when it cannot be read.
    explicit GdFontFileReader(const std::filesystem::path &path);
    // Returns the file's header.
    const GdFontHeader &Header() const { return header_; }
    // Hands the whole file to sink, the 16 header bytes first, then the glyphs in pieces of at
    // most 64 KiB; throws fileio::FileError when the file ends sooner than it did when opened.
    void CopyTo(const GdByteSink &sink);

private:
    fileio::InputFile file_;
    std::uint8_t head_[kGdHeaderBytes] = {};
    GdFontHeader header_;
    std::uint64_t glyphBytes_ = 0;
};

// Returns the font in the file at path, reading the glyphs only once the header and the size say
// it is loadable; throws GdFontError naming the file and the first problem when GD's loaders
// refuse it, fileio::FileError when it cannot be read.
GdFont LoadGdFontFile(const std::filesystem::path &path);
