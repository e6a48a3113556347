// Converting a font into a GD bitmap font file (.gdf).
#pragma once

#include "fileio/safe_file.h"
#include "gdfont/gd_file_name.h"
#include "gdfont/gd_font_format.h"
#include "graphics/canvas.h"
#include "graphics/font.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Returns the font the program starts with: "MS Sans Serif" (as the platform resolves it),
// 13 pixels high (10 points at 96 pixels per inch), bold, window-text colour, default charset.
TFont DesignFont(int pixelsPerInch = 96);

// The character codes a font file holds: First to Last, both included, each from 0 to 255.
struct GdCodeRange {
    int First = kGdFirstCode;
    int Last = kGdFirstCode + kGdGlyphCount - 1;
    // Returns the number of codes, Last - First + 1.
    int Count() const { return Last - First + 1; }
    bool operator==(const GdCodeRange &o) const { return First == o.First && Last == o.Last; }
};

// Returns the characters of a GD font file holding codes: one byte each, in order (by default
// the 224 codes 32 to 255).
std::string GdCharacterSet(const GdCodeRange &codes = {});

// Width and height of the glyph cell in pixels.
struct CellSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const CellSize &o) const { return Width == o.Width && Height == o.Height; }
};

// How the glyph cell is cut from what the font draws.
enum class CellMode {
    // Holds every pixel of ink: the metrics cell, grown on each side where ink sticks out of it.
    Whole,
    // The smallest cell that holds every pixel of ink: the union of all ink boxes.
    Tight,
    // The font's own cell (MeasureCell), glyphs drawn at its top-left; ink outside is cut off.
    Metrics,
    // As wide as a typical character of the face (EvenCellWidth), so text drawn with the file
    // reads like the face: each character's advance centred in the cell (moved just enough to
    // keep its ink where centring would cut it), characters whose advance or ink is wider
    // narrowed to fit, the height and baseline as Whole; nothing is cut.
    Even,
};

// The cell a font file is cut in: the mode and, for Even, the width chosen by hand.
struct CellChoice {
    CellChoice(CellMode mode = CellMode::Whole, int width = 0) : Mode(mode), Width(width) {}
    CellMode Mode;
    // Even only: the width characters are centred in and narrowed to, in pixels; 0 for the
    // face's typical width.
    int Width;
};

// The cell the window, the command line and the web page start with: text drawn with the file
// reads like the face. The widest advance of Whole letter-spaces a proportional face, as GD
// advances every character by the cell width.
inline constexpr CellMode kDefaultCellMode = CellMode::Even;

// Returns the command-line name of mode: "whole", "tight", "metrics" or "even".
const char *CellModeName(CellMode mode);
// Sets mode to the mode called name and returns true, or returns false for an unknown name.
bool CellModeNamed(const std::string &name, CellMode &mode);

// A glyph cell and where in it each character is drawn: one origin shared by all glyphs, so text
// drawn with the file keeps one baseline.
struct CellLayout {
    CellSize Size;
    // The top-left of the character's text cell (TextOut's position) within the glyph cell.
    int X = 0;
    int Y = 0;
    // For each byte, the advance in pixels its character is narrowed to when it is wider
    // (TCanvas::SetMaxAdvance); 0 narrows nothing. Only Even narrows.
    std::array<int, 256> Narrow{};
    // Added to X for each byte: where Even centres that character's advance; 0 elsewhere.
    std::array<int, 256> Shift{};
};

// One glyph as Width x Height bytes, row-major from the top-left: 1 where ink is, 0 elsewhere.
using GlyphCell = std::vector<std::uint8_t>;

// Returns the cell of canvas's font: the largest text height and the largest advance width
// among code 0 and the characters of chars (code 0 first, so an empty font still gets a cell).
CellSize MeasureCell(const TCanvas &canvas, const std::string &chars = GdCharacterSet());

// Returns the typical character width of canvas's font for the Even cell, in pixels: the mean
// advance of the lower-case letters a to z and the digits 0 to 9, rounded to the nearest pixel
// (those that have no width left out); where none has a width, the widest advance of code 0 and
// codes 32 to 255. At least 1.
int EvenCellWidth(const TCanvas &canvas);

// Returns the cell of canvas's font cut as cell asks, from the ink of the characters of chars
// (one rendering of each) and MeasureCell. Where no ink leaves the metrics cell, Whole gives
// exactly the Metrics layout. Tight gives a 1 x 1 cell when nothing draws any ink. Even gives
// exactly the Whole layout when every character of chars with any advance has the typical
// width (a monospaced face).
CellLayout LayoutCell(const TCanvas &canvas, const CellChoice &cell,
                      const std::string &chars = GdCharacterSet());

// Stores in cell, resized to size.Width x size.Height bytes, the glyph of ch in canvas's font
// with the top-left of its text cell at (x, y): 1 where the glyph covers the pixel
// (TCanvas::CharInk, whatever the font's colour), 0 elsewhere; ink outside the cell is cut off.
void RasterizeGlyph(const TCanvas &canvas, unsigned char ch, GlyphCell &cell, const CellSize &size,
                    int x = 0, int y = 0);
// Hands the same cell to take a band of whole rows at a time, top to bottom: take(rows, count)
// gets count rows of size.Width bytes, valid during the call. A cell of any size is drawn in
// bands of at most 256 KiB (one row at least), so memory stays the same whatever the size.
void RasterizeGlyph(const TCanvas &canvas, unsigned char ch, const CellSize &size, int x, int y,
                    const std::function<void(const std::uint8_t *rows, int count)> &take);

// Throws GdFontError naming the font file (or family) and the reason when none of font's glyphs
// for codes draws a pixel of its own, underline and strikeout aside: a file of them would show
// nothing, as the glyphs of a damaged font file whose character map is sound can. Every writer
// of a font's glyphs checks this.
void RequireInk(const TFont &font, const GdCodeRange &codes = {});

// Returns the size of the file for cell in bytes: 16 + codes x width x height.
std::int64_t GdFontFileSize(const CellSize &cell, const GdCodeRange &codes = {});

// Throws GdFontError, "Cannot write "<fileName>": <GdSizeLimitProblem>.", when the glyphs header
// announces are more than GD's loaders accept; every writer of GD glyphs checks this first.
void RequireGdLoadable(const std::filesystem::path &fileName, const GdFontHeader &header);

// Produces the whole font file for font, its cell cut as cell asks, into sink: the 16-byte
// header, then the glyphs of codes, calling afterEachGlyph (if set) once each glyph has been
// handed to sink. Returns the cell written. Throws GdFontError, before sink gets anything, when
// the font draws a cell of no width or no height (a damaged face), which no GD loads.
CellSize WriteGdFont(const GdByteSink &sink, const TFont &font,
                     const std::function<void()> &afterEachGlyph = {},
                     const CellChoice &cell = CellMode::Whole, const GdCodeRange &codes = {});

// A font file complete and on disk beside its target, not yet in its place, and its cell.
struct PreparedGdFontFile {
    fileio::PendingFile File;
    CellSize Cell;
};

// Returns the font file for font, its cell cut as cell asks, holding codes, complete and on disk
// beside fileName but not yet in its place, so that it can be put there together with other
// outputs (fileio::CommitTogether); throws fileio::FileError naming the file and the reason,
// leaving nothing behind. Refuses an empty cell or one too large for GD (RequireGdLoadable)
// before touching any file.
PreparedGdFontFile PrepareGdFontFile(const std::filesystem::path &fileName, const TFont &font,
                                     const std::function<void()> &afterEachGlyph = {},
                                     const CellChoice &cell = CellMode::Whole,
                                     const GdCodeRange &codes = {});

// Writes the font file for font, its cell cut as cell asks, holding codes, to fileName,
// replacing any file of that name only once the new one is complete, and returns the cell
// written; throws fileio::FileError naming the file and the reason (the old file then stays as
// it was, and no partial file is left).
CellSize WriteGdFontFile(const std::filesystem::path &fileName, const TFont &font,
                         const std::function<void()> &afterEachGlyph = {},
                         const CellChoice &cell = CellMode::Whole, const GdCodeRange &codes = {});
