/*
 * Checks a header's glyph data size against GD's limit and words the refusal, ordering the
 * arithmetic so that positive 32-bit fields cannot overflow it.
 */
#include "gdfont/gd_font_format.h"

namespace {

// Returns a x b in decimal, exactly, for any a below 2^62 and b below 2^31 (the product of three
// header fields can pass 64 bits).
std::string exactProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kBillion = 1000000000;
    const std::uint64_t low = (a % kBillion) * b;                   // < 2^61
    // Carries low's billions: 1676640 x 5835 makes low 9783194400, so high is 9 and 783194400
    // remains.
    const std::uint64_t high = (a / kBillion) * b + low / kBillion; // < 2^64
    if (high == 0)
        return std::to_string(low);
    const std::string lowDigits = std::to_string(low % kBillion);
    // Zeros pad the remainder to nine digits; without them 3 and 5 would join as 35, not
    // 3000000005.
    return std::to_string(high) + std::string(9 - lowDigits.size(), '0') + lowDigits;
}

} // namespace

bool ExceedsGdLimit(const GdFontHeader &header) {
    if (header.nchars <= 0 || header.w <= 0 || header.h <= 0)
        return false;
    const std::int64_t perRow = std::int64_t{header.nchars} * header.w; // < 2^62
    // The first test guards the second: with perRow below 2^31, the product with h fits 64 bits.
    return perRow > kGdMaxDataBytes || perRow * header.h > kGdMaxDataBytes;
}

std::string GdSizeLimitProblem(const GdFontHeader &header) {
    // Fields must be positive, as ExceedsGdLimit returning true ensures; a negative product would
    // wrap to a huge unsigned value.
    const auto perRow = static_cast<std::uint64_t>(std::int64_t{header.nchars} * header.w);
    return std::to_string(header.nchars) + (header.nchars == 1 ? " glyph of " : " glyphs of ") +
           std::to_string(header.w) + " x " + std::to_string(header.h) + " pixels need " +
           exactProduct(perRow, static_cast<std::uint64_t>(header.h)) +
           " bytes, more than GD can load (2,147,483,647)";
}
