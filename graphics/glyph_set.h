// The glyphs of one font as the canvas draws them, rendered once and shared by every canvas
// that uses the same font (internal to the drawing services).
#pragma once

#include "graphics/font.h"
#include "graphics/rect.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One character's glyph, placed relative to the top-left of its character cell drawn at (0, 0).
struct RenderedGlyph {
    int Advance = 0;           // advance width in pixels
    int X = 0, Y = 0;          // top-left of the coverage bitmap
    int Width = 0, Height = 0; // size of the coverage bitmap
    // Width x Height, row-major: 0 (paper) to 255 (full ink) a byte, or in a two-level glyph
    // (Bits) one bit a pixel, rows of (Width + 7) / 8 bytes with the leftmost pixel in the top
    // bit, set for full ink (an eighth of the memory: a large font's glyphs stay few pages).
    // Empty in a shared glyph whose bitmap is too large to keep (then Kept is false and Render
    // gives it again).
    std::vector<std::uint8_t> Coverage;
    bool Bits = false;
    bool Kept = true;
    bool Narrowed = false; // drawn narrower than the face draws it (GlyphSet::Render)
    TRect Ink;             // the pixels with any coverage, lines included; empty if none

    // Returns the bytes of row y of Coverage.
    const std::uint8_t *Row(int y) const {
        return Coverage.data() + static_cast<std::size_t>(y) * (Bits ? (Width + 7) / 8 : Width);
    }
    // Returns true when pixel x of row, a Row() of a two-level glyph, is ink.
    static bool BitSet(const std::uint8_t *row, int x) { return (row[x >> 3] << (x & 7)) & 0x80; }
};

// A glyph's topology: its 8-connected regions of ink and the regions of paper they enclose.
struct GlyphShape {
    int Parts = 0;
    int Holes = 0;
    bool operator==(const GlyphShape &o) const { return Parts == o.Parts && Holes == o.Holes; }
    bool operator!=(const GlyphShape &o) const { return !(*this == o); }
};

// Returns the shape of g's pixels of coverage at least threshold (any coverage for 0).
GlyphShape ShapeOfGlyph(const RenderedGlyph &g, int threshold);

// A horizontal line drawn across each character's advance (underline, strikeout).
struct GlyphLine {
    int Top = 0;  // first row, from the top of the character cell
    int Rows = 0; // thickness in pixels
};

// How a rendering gives a smooth glyph's coverage (a crisp glyph's is always bits).
enum class GlyphCoverage {
    Levels, // 0 to 255 a pixel, as it is painted
    Ink,    // one bit a pixel, set where the font file holds ink: coverage at least the threshold
};

class GlyphSet {
public:
    // Returns the glyphs of font (its colour aside), shared with other users of the same font.
    // Throws GraphicsError when the face cannot be found or read.
    static std::shared_ptr<GlyphSet> Of(const TFont &font);
    ~GlyphSet();

    // Returns the hinting the glyphs are drawn with: the font's, or for THinting::Best the one
    // chosen for its face and size.
    THinting Hinting() const { return hinting_; }
    // Returns true for a face of outlines, false for a bitmap face (or none).
    bool Scalable() const;
    int Ascent() const { return ascent_; }
    int Height() const { return height_; }
    const std::vector<GlyphLine> &Lines() const { return lines_; }
    // Returns the glyph of the character byte stands for in the font's code page, rendered at
    // its first use; valid as long as this set lives.
    const RenderedGlyph &Glyph(unsigned char byte);
    // Returns the glyph of byte as Glyph(byte) does, but narrowed to an advance of maxAdvance
    // pixels when its own advance is wider (0: never narrowed); kept until another width is asked
    // for the same byte.
    const RenderedGlyph &Glyph(unsigned char byte, int maxAdvance);
    // Returns the glyph of byte rendered afresh, its coverage always included; a glyph whose
    // advance exceeds maxAdvance (when above 0) has its outline scaled horizontally before it is
    // rendered, so that its advance is maxAdvance and its hinted rows stay as they are. A bitmap
    // glyph has no outline and is not narrowed. The glyph is then hinted at its narrower width
    // instead, so its stems stay whole pixels, with the set's hinting, the autohinter or none,
    // whichever first keeps the outline's parts and holes, its bottom row and, for a glyph of
    // one part, its top row; only where none does is the scaled one kept. Once Glyph has narrowed
    // glyphs to maxAdvance, one it found drawn like another glyph of that advance is drawn with
    // the hinting that parts them. With GlyphCoverage::Ink a smooth glyph comes as bits, an
    // eighth of the memory of its levels.
    RenderedGlyph Render(unsigned char byte, int maxAdvance = 0,
                         GlyphCoverage coverage = GlyphCoverage::Levels);
    // Returns the face's index of the glyph byte is drawn with (0: the missing glyph).
    unsigned GlyphIndex(unsigned char byte) const;
    // Returns the shape of the outline of byte's glyph as designed, before hinting and
    // synthetic styles; empty for a bitmap glyph.
    GlyphShape DesignedShape(unsigned char byte);
    // Returns true when the face has a glyph of its own for the character byte stands for.
    bool HasGlyph(unsigned char byte) const;

    struct Engine;

private:
    GlyphSet() = default;
    // Replaces glyph, byte's glyph narrowed to maxAdvance after hinting, by one hinted narrow
    // where that keeps the outline's shape (see Render; narrow_redraw.cpp).
    void redrawNarrowed(unsigned char byte, int maxAdvance, RenderedGlyph &glyph);
    // Gives each accented letter the set's hinting draws with the same pixels as another one of
    // its own, where another hinting does, at 10 to 32 pixels (twin_parting.cpp); done once,
    // before the first glyph is given out, so that the glyphs do not depend on the order they
    // are asked for in.
    void partTwins();
    // Gives each glyph narrowed to maxAdvance that draws the same pixels as another glyph of that
    // advance another hinting that draws it apart (narrow_redraw.cpp); done once per advance.
    void drawNarrowedApart(int maxAdvance);
    // Keeps glyph as byte's, or as byte's narrowed to maxAdvance.
    void keep(unsigned char byte, RenderedGlyph glyph);
    void keepNarrowed(unsigned char byte, int maxAdvance, RenderedGlyph glyph);
    // Returns byte's glyph as Render does, a smooth one of more than levelsUpTo pixels as bits.
    RenderedGlyph render(unsigned char byte, int maxAdvance, std::size_t levelsUpTo);
    int pixels_ = 0;
    bool twinsParted_ = false;
    std::map<unsigned char, THinting> partedHinting_; // letters drawn with another hinting
    // For each advance glyphs were narrowed to: the glyphs drawn apart with another hinting.
    std::map<int, std::map<unsigned char, THinting>> narrowHinting_;
    std::unique_ptr<Engine> engine_;
    THinting hinting_ = THinting::Native;
    int ascent_ = 0;
    int height_ = 0;
    std::vector<GlyphLine> lines_;
    std::unique_ptr<RenderedGlyph> glyphs_[256];
    std::unique_ptr<RenderedGlyph> narrowed_[256]; // the last narrowed glyph of each byte
    int narrowedTo_[256] = {};                     // and the advance it was narrowed to
};

// Returns the hinting font is drawn with: its own, or for THinting::Best the one measured best for
// its face and size (what a status line can name); throws GraphicsError as GlyphSet::Of does.
THinting HintingDrawn(const TFont &font);

// Calls observer (none when nullptr) after each glyph any GlyphSet renders, from the rendering
// thread: a front end counts them to show how far a long conversion has come.
void SetRenderObserver(void (*observer)());
