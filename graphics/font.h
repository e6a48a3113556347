// The selected font: face, size, style, colour and character set, as the program keeps it.
#pragma once

#include "graphics/charset.h"
#include "graphics/color.h"

#include <cstdint>
#include <string>

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of TFontStyle values, bits 0 to 3 in the order above.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (TFontStyle s : styles)
            bits_ |= bit(s);
    }
    constexpr bool Contains(TFontStyle s) const { return (bits_ & bit(s)) != 0; }
    constexpr void Include(TFontStyle s) { bits_ |= bit(s); }
    constexpr void Exclude(TFontStyle s) { bits_ &= static_cast<std::uint8_t>(~bit(s)); }
    // Includes s when on is true, excludes it otherwise.
    constexpr void Set(TFontStyle s, bool on) { on ? Include(s) : Exclude(s); }
    constexpr std::uint8_t Bits() const { return bits_; }
    constexpr bool operator==(const TFontStyles &o) const { return bits_ == o.bits_; }
    constexpr bool operator!=(const TFontStyles &o) const { return bits_ != o.bits_; }

private:
    static constexpr std::uint8_t bit(TFontStyle s) { return static_cast<std::uint8_t>(1u << s); }
    std::uint8_t bits_ = 0;
};

// How outlines are fitted to the pixel grid before they are drawn.
enum class THinting {
    Native, // the font's own hinting instructions (FreeType's autohinter for a face without any)
    Auto,   // FreeType's autohinter, whatever the face has
    Light,  // FreeType's light autohinting: heights fitted to the grid, widths as designed
    None,   // none: the outline as designed, only scaled
    Best,   // Native or Auto, whichever keeps the outlines' shapes better at the size drawn
};

// Returns the command-line name of hinting: "native", "auto", "light", "none" or "best".
const char *HintingName(THinting hinting);
// Sets hinting to the one called name and returns true, or returns false for an unknown name.
bool HintingNamed(const std::string &name, THinting &hinting);

// The largest em size drawn, in pixels, and in points at 96 pixels per inch: larger cells exceed
// what GD loads anyway.
inline constexpr int kMaxPixelSize = 5000;
inline constexpr int kMaxPoints = kMaxPixelSize * 72 / 96;

// Returns a * b / c rounded half away from zero, computed in 64 bits.
int MulDiv(int a, int b, int c);

// A font description; copying one copies all of it. Height is the character height in pixels as
// a negative number (the em size); Size is derived from it through PixelsPerInch.
class TFont {
public:
    // Returns the face name (UTF-8): the family, whole, however long.
    const std::string &Name() const { return name_; }
    // Sets the face name; an empty name changes nothing.
    void SetName(const std::string &name);

    // Returns the size in whole points, -MulDiv(Height, 72, PixelsPerInch).
    int Size() const;
    // Sets the size in points; the height becomes -MulDiv(points, PixelsPerInch, 72).
    void SetSize(int points);

    // Returns the height in pixels (negative: character height without internal leading).
    int Height() const { return height_; }
    void SetHeight(int pixels) { height_ = pixels; }

    // Returns the pixel height the font is drawn at (the em size), always >= 0.
    int PixelSize() const { return height_ < 0 ? -height_ : height_; }

    // Returns the code page bytes of this font are read in: CodePage when set, else the
    // charset's.
    std::string EffectiveCodePage() const;

    bool operator==(const TFont &o) const;
    bool operator!=(const TFont &o) const { return !(*this == o); }

    TFontStyles Style;
    TColor Color = clWindowText;
    TFontCharset Charset = DEFAULT_CHARSET;
    // Overrides the charset's code page when not empty (an 8-bit code page the code page tables
    // know).
    std::string CodePage;
    // Screen resolution that converts between points and pixels.
    int PixelsPerInch = 96;
    // Smoothed (anti-aliased) rendering; off gives pure two-colour glyphs.
    bool Smooth = false;
    // Smooth only: the least coverage, 1 to 255, at which a pixel is ink; 0 makes every pixel the
    // glyph touches ink.
    int Threshold = 0;
    // How outlines are fitted to the pixel grid; bitmap faces are drawn as they are.
    THinting Hinting = THinting::Best;
    // A font file drawn instead of the installed face the name resolves to, when not empty, and
    // FreeType's index of the face in it (a collection's face in the low 16 bits, a variable
    // font's named instance above). Bold and italic are added only where that face lacks them.
    std::string FontFile;
    int FaceIndex = 0;
    // The style of the family to draw, by the face's own style name ("Condensed Bold"); empty
    // for the regular face, or the bold and italic ones as Style asks.
    std::string StyleName;

private:
    std::string name_ = "MS Sans Serif";
    int height_ = -11;
};
