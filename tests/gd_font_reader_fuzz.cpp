// Fuzz entry point for the GD font reader: any bytes are diagnosed, loaded and drawn without
// reading out of bounds, and the verdicts agree with each other. Built for libFuzzer with
// GLYPHORN_FUZZ under clang, and driven by a seeded random test in every build.
#include "gdfont/gd_font_error.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/gd_font_sample.h"
#include "gdfont/test_hooks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "gd_font_reader_fuzz: broken invariant: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const GdFontDiagnosis d = DiagnoseGdFont(data, size);
    require(d.FileSize == size, "FileSize is the buffer size");
    require(d.HasHeader == (size >= kGdHeaderBytes), "HasHeader means 16 bytes or more");
    require(d.Loadable == d.Problems.empty(), "a problem exactly when not loadable");
    require(!d.Loadable || d.ExpectedSize == static_cast<std::int64_t>(size),
            "a loadable file has the announced size");
    require(!d.BigEndian || !d.Loadable, "a big-endian header is not loadable");
    require(d.FieldsValid || d.OtherBytes == 0, "bytes are only judged under a valid header");

    bool parsed = false;
    try {
        const GdFont font = ParseGdFont(data, size, "fuzz input");
        parsed = true;
        require(font.Glyphs.size() == size - kGdHeaderBytes, "all glyph bytes are kept");
        // Bytes inside and outside the font, a high byte and a NUL that ends the text.
        static const char text[] = {' ', 'A', '\x7f', '\xff', '\0', 'B'};
        try {
            const GdTextPicture picture = DrawGdText(font, std::string_view(text, sizeof text));
            require(picture.Width == 4 * font.Header.w, "four glyphs before the NUL");
            require(picture.Height == font.Header.h, "the picture is one cell tall");
            require(picture.Ink.size() == static_cast<std::size_t>(picture.Width) * picture.Height,
                    "one byte per pixel");
        } catch (const GdFontError &) {
            require(std::int64_t{4} * font.Header.w * font.Header.h > kGdMaxTextPixels,
                    "only an oversized picture is refused");
        }
    } catch (const GdFontError &) {
    }
    require(parsed == d.Loadable, "ParseGdFont accepts exactly the loadable files");
    return 0;
}
