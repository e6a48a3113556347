#include "graphics/color.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The classic light scheme, used where the system colour source has no value or there is none.
TColor classicSystemColor(int index) {
    switch (index) {
    case 5:  // window background
    case 14: // highlighted text
    case 20: // button highlight
        return clWhite;
    case 13: // highlight
        return RGBColor(0, 120, 215);
    case 15: // button face
    case 4:  // menu
        return RGBColor(240, 240, 240);
    case 16: // button shadow
    case 17: // grey text
        return RGBColor(160, 160, 160);
    case 24: // tooltip background
        return RGBColor(255, 255, 225);
    default: // window text, menu text, button text and the rest
        return clBlack;
    }
}

std::atomic<SystemColorSource> systemColorSource{nullptr};

} // namespace

TColor ColorToRGB(TColor c) {
    if (!IsSystemColor(c))
        return c & 0x00FFFFFF;
    const int index = c & 0xFF;
    TColor rgb = 0;
    const SystemColorSource source = systemColorSource.load(std::memory_order_acquire);
    if (source && source(index, rgb))
        return rgb & 0x00FFFFFF;
    return classicSystemColor(index);
}

void SetSystemColorSource(SystemColorSource source) {
    systemColorSource.store(source, std::memory_order_release);
}

double ContrastRatio(TColor a, TColor b) {
    const auto luminance = [](TColor rgb) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722}; // red, green, blue
        for (int i = 0; i < 3; ++i) {
            const double c = ((rgb >> (8 * i)) & 0xFF) / 255.0;
            sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
