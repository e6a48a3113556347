/*
 * Converts font sizes between points and pixels, settles the code page, compares fonts, and maps
 * hinting modes to names and back through one table.
 */
#include "graphics/font.h"

#include <cstdlib>

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const long long num = static_cast<long long>(a) * b;
    // Doubling both sides adds half the divisor in whole numbers; the sign returns afterwards. 10
    // points at 96 per inch give (1920 + 72) / 144 = 13, so SetSize stores -13.
    const long long q =
        (std::llabs(num) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
    return static_cast<int>(((num < 0) != (c < 0)) ? -q : q);
}

void TFont::SetName(const std::string &name) {
    if (!name.empty())
        name_ = name;
}

int TFont::Size() const {
    // Height -13 at 96 per inch is -9.75, rounded to -10, so 10 points again.
    return -MulDiv(height_, 72, PixelsPerInch);
}

void TFont::SetSize(int points) {
    height_ = -MulDiv(points, PixelsPerInch, 72);
}

std::string TFont::EffectiveCodePage() const {
    return CodePage.empty() ? CodePageOfCharset(Charset) : CodePage;
}

bool TFont::operator==(const TFont &o) const {
    // A new field has to be compared here too, or fonts differing only in it count as equal.
    return name_ == o.name_ && height_ == o.height_ && Style == o.Style && Color == o.Color &&
           Charset == o.Charset && CodePage == o.CodePage && PixelsPerInch == o.PixelsPerInch &&
           Smooth == o.Smooth && Threshold == o.Threshold && Hinting == o.Hinting &&
           FontFile == o.FontFile && FaceIndex == o.FaceIndex && StyleName == o.StyleName;
}

namespace {

constexpr struct {
    THinting hinting;
    const char *name;
} kHintingNames[] = {{THinting::Native, "native"},
                     {THinting::Auto, "auto"},
                     {THinting::Light, "light"},
                     {THinting::None, "none"},
                     {THinting::Best, "best"}};

} // namespace

const char *HintingName(THinting hinting) {
    for (const auto &h : kHintingNames)
        if (h.hinting == hinting)
            return h.name;
    return "native";
}

bool HintingNamed(const std::string &name, THinting &hinting) {
    for (const auto &h : kHintingNames)
        if (name == h.name) {
            hinting = h.hinting;
            return true;
        }
    // An unknown name leaves hinting as the caller had it.
    return false;
}
