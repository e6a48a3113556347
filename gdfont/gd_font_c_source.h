// A GD font as C source for libgd: a .c file holding the glyph bytes and a gdFont structure
// behind a gdFontGet<Name>() getter, and the .h file that declares the getter, in the shape of
// libgd's own built-in fonts. A C program compiles both in and needs no font file at run time.
#pragma once

#include "fileio/safe_file.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "graphics/font.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the comment at the top of both files says about the font; an empty field is written as
// "unknown".
struct GdFontCDescription {
    // Face, its style name and style, e.g. "DejaVu Sans Condensed, bold".
    std::string Face;
    // Size, e.g. "12 pt (16 pixels)".
    std::string Size;
    // Code page the byte codes stand for, e.g. "windows-1252".
    std::string CodePage;
    // Where the glyphs were taken from when they were not drawn from a font, e.g. a .gdf's name;
    // empty when they were.
    std::string Source;
};

// Returns the <Name> of gdFontGet<Name> made from text (a chosen name or a file's base name):
// ASCII letters, digits and '_' are kept, non-ASCII characters are left out, any other character
// (space, punctuation) separates words, and each word starts with a capital letter, so
// "my font-12" gives "MyFont12". A leading digit or a C keyword needs nothing more, since every
// identifier written starts with "gdFont". A name left empty becomes "Font", and a name libgd's
// own fonts use (Tiny, Small, MediumBold, Large, Giant) gets "Font" appended, since a second
// gdFontGetTiny would clash with libgd's when linked.
std::string gdFontCName(const std::string &text);

// Returns gdFontCName of sourcePath's file name without its extension ("fonts/my font.c" gives
// "MyFont"): the name a C source gets unless one is chosen.
std::string gdFontCNameOfPath(const std::string &sourcePath);

// Returns the description of font: its face and style, its size and its code page.
GdFontCDescription describeFont(const TFont &font);

// Returns font drawn into a GD font in memory, its cell cut as cell asks, holding codes: the
// same header and glyph bytes WriteGdFontFile writes, calling afterEachGlyph (if set) once each
// glyph is drawn. Throws GdFontError naming targetName when the cell is too large for GD, or
// naming the font when its cell is empty.
GdFont renderGdFont(const TFont &font, const std::string &targetName,
                    const CellChoice &cell = CellMode::Whole,
                    const std::function<void()> &afterEachGlyph = {},
                    const GdCodeRange &codes = {});

// Turns the bytes of a GD font file into C source as they arrive: the 16-byte header first, then
// the glyphs in pieces of any size (a .gdf being read, or a font being drawn, glyph after glyph).
// Memory stays the same whatever the font's size: the text goes to sink in pieces of up to
// 64 KiB. The source holds the comment, the glyph array, the gdFont structure and
// gdFontGet<name>(), and includes the header by headerName. Glyph bytes other than 0 are written
// as 1, which GD draws the same. name must be a result of gdFontCName.
class GdFontCSourceWriter {
public:
    // targetName names the source in messages.
    GdFontCSourceWriter(GdByteSink sink, std::string targetName, std::string name,
                        std::string headerName, GdFontCDescription description);
    // Takes the next size bytes of the font file. Throws GdFontError naming the target when the
    // header announces glyphs GD cannot load, or more bytes arrive than it announces.
    void Write(const void *data, std::size_t size);
    // Writes the rest of the source; throws GdFontError when fewer bytes came than announced.
    void Finish();
    // Returns the header, once its 16 bytes have arrived.
    const GdFontHeader &Header() const { return header_; }

private:
    void takeHeader(const std::uint8_t *&p, std::size_t &size);
    void takeGlyphBytes(const std::uint8_t *p, std::size_t size);
    void flush();

    GdByteSink sink_;
    std::string target_, name_, headerName_;
    GdFontCDescription description_;
    std::uint8_t head_[kGdHeaderBytes] = {};
    std::size_t headBytes_ = 0;
    GdFontHeader header_;
    std::uint64_t cellBytes_ = 0, glyphBytes_ = 0, taken_ = 0;
    std::string out_; // text not yet handed to sink
};

// Produces the C source of font into sink through a GdFontCSourceWriter.
void writeGdFontCSource(const GdByteSink &sink, const GdFont &font, const std::string &name,
                        const std::string &headerName, const GdFontCDescription &description);

// Produces the header that goes with the C source of a font whose header is header into sink:
// the comment, an include of gd.h and the declaration of gdFontGet<name>() inside an extern "C"
// guard.
void writeGdFontCHeader(const GdByteSink &sink, const GdFontHeader &header, const std::string &name,
                        const GdFontCDescription &description);

// Returns the path of the header that goes with the C source at sourcePath: its extension
// (the part from the last "." after the last "/") replaced by ".h", or ".h" appended.
std::string gdFontCHeaderPath(const std::string &sourcePath);

// Gives a GD font file's bytes, header first, to a sink (GdByteSink), in one go or in pieces.
using GdFontProducer = std::function<void(const GdByteSink &sink)>;

// The C source of a font and its header, complete on disk beside their targets, and the font's
// header.
struct PreparedGdFontCFiles {
    std::vector<fileio::PendingFile> Files; // the source, then its header
    GdFontHeader Header;
};

// Returns the C source of the GD font file produce gives and its header, complete on disk beside
// sourcePath and gdFontCHeaderPath(sourcePath) but not yet in their places, so that they can be
// put there together with other outputs (fileio::CommitTogether); the font is never held whole.
// Throws fileio::FileError naming the file and the reason (GdFontError when no header can go
// with sourcePath, or the font is not one GD loads), leaving nothing behind.
PreparedGdFontCFiles prepareGdFontCFiles(const std::string &sourcePath, const std::string &name,
                                         const GdFontCDescription &description,
                                         const GdFontProducer &produce);

// Writes the C source of the font produce gives to sourcePath and its header to
// gdFontCHeaderPath(sourcePath), both complete or neither: existing files of those names stay as
// they were on any failure. Returns the font's header; throws fileio::FileError naming the file
// and the reason.
GdFontHeader writeGdFontCFiles(const std::string &sourcePath, const std::string &name,
                               const GdFontCDescription &description,
                               const GdFontProducer &produce);

// Returns font as a producer of its file's bytes: header, then glyphs.
GdFontProducer producerOf(const GdFont &font);
