// Colours as the program stores them: signed 32-bit, 0x00BBGGRR for direct colours, negative
// (high byte 0xFF) for a system colour named by the index in the low byte.
#pragma once

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// System colours: the high byte set, the system colour index in the low byte.
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;

// Returns true when c names a system colour rather than a direct one.
constexpr bool IsSystemColor(TColor c) {
    return c < 0;
}

// Returns the direct 0x00BBGGRR colour for c, resolving a system colour through the source set
// by SetSystemColorSource, or from the classic light scheme where there is none or it has no
// value for that index.
TColor ColorToRGB(TColor c);

// Returns the contrast ratio of two direct colours (their relative luminances, linearised as
// sRGB): 1 for the same colour up to 21 for black on white.
double ContrastRatio(TColor a, TColor b);

// A source of system colours: sets rgb to the direct colour of the system colour index (0..255)
// and returns true, or returns false to leave that index to the classic scheme.
using SystemColorSource = bool (*)(int index, TColor &rgb);

// Makes ColorToRGB resolve system colours through source from now on (nullptr: the classic
// scheme alone). A program with a GUI sets its palette's source at start-up.
void SetSystemColorSource(SystemColorSource source);

// Returns the complement of the three low bytes of c as stored, with the high byte 0; a system
// colour is not resolved first, so its index byte counts as red.
constexpr TColor InvertColor(TColor c) {
    const std::uint32_t v = static_cast<std::uint32_t>(c);
    return static_cast<TColor>(~v & 0x00FFFFFFu);
}

// Builds a direct colour from its red, green and blue parts (0..255 each).
constexpr TColor RGBColor(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
