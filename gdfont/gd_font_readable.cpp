/*
 * Rebuilds a partial font by pairing the header the diagnosis found plausible with only as many
 * whole cells as the buffer contains.
 */
#include "gdfont/gd_font_readable.h"

#include <algorithm>

GdFont readableGdFont(const std::uint8_t *data, std::size_t size, const GdFontDiagnosis &d) {
    GdFont font;
    // A big-endian header is only called so when it makes sense read that way.
    if (!d.HasHeader || !(d.FieldsValid || d.BigEndian))
        return font;
    const GdFontHeader &header = d.BigEndian ? d.SwappedHeader : d.Header;
    const std::uint64_t cell = std::uint64_t(header.w) * std::uint64_t(header.h);
    // The check above keeps cell above zero; rounding down drops a cut-off glyph, as 300 / 128
    // gives 2.
    const std::uint64_t complete = (size - kGdHeaderBytes) / cell;
    const auto count = static_cast<std::int32_t>(
        std::min<std::uint64_t>(complete, static_cast<std::uint64_t>(header.nchars)));
    font.Header = header;
    font.Header.nchars = count;
    font.Glyphs.assign(data + kGdHeaderBytes,
                       data + kGdHeaderBytes + static_cast<std::size_t>(count * cell));
    return font;
}
