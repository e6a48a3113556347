// Fuzz entry point for font files: any bytes are opened as a font file is when it is given,
// chosen or dropped (its faces listed), and where they hold a face, converted into a GD font at
// a size, cell, code page and style the input's last byte picks, and at 12 pixels in the whole
// cell. Every conversion gives a file of the announced size whose header GD loads, or an error
// of the documented kinds, never a crash, a read out of bounds or a leak. Built for libFuzzer
// with GLYPHORN_FUZZ under clang, and run on its seed files in every build.
#include "gdfont/gd_font_error.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "graphics/font_face.h"
#include "graphics/glyph_set.h"
#include "graphics/graphics_error.h"
#include "graphics/test_hooks.h"
#include "tests/fuzz_input.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Abandons a conversion whose glyphs or file would be large: they come from absurd metrics or
// outlines, and drawing and writing them out is right but would only slow the search down. A
// cell beyond GD's limit is refused by every writer of files (RequireGdLoadable) once the
// header is known.
struct TooLarge {};
constexpr std::int64_t kLargestFile = 4 << 20;
constexpr std::size_t kLargestGlyph = 512 * 512;

// Returns true when a glyph of font among codes is larger than kLargestGlyph pixels; the glyphs
// it renders are kept for the conversion that follows.
bool hasHugeGlyph(const TFont &font, const GdCodeRange &codes) {
    const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
    for (const char ch : GdCharacterSet(codes)) {
        const RenderedGlyph &glyph = set->Glyph(static_cast<unsigned char>(ch));
        if (static_cast<std::size_t>(glyph.Width) * glyph.Height > kLargestGlyph)
            return true;
    }
    return false;
}

// Converts font, checking what the writer hands over against the cell it reports.
void convert(const TFont &font, const CellChoice &cell, const GdCodeRange &codes) {
    try {
        if (hasHugeGlyph(font, codes))
            return;
    } catch (const GraphicsError &) {
        return;
    }
    std::vector<std::uint8_t> header;
    std::int64_t written = 0;
    const GdByteSink sink = [&](const void *data, std::size_t size) {
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        for (std::size_t i = 0; i < size && header.size() < kGdHeaderBytes; ++i)
            header.push_back(bytes[i]);
        written += static_cast<std::int64_t>(size);
        if (header.size() == kGdHeaderBytes) {
            const GdFontHeader h = DecodeGdFontHeader(header.data());
            fuzzRequire(h.nchars == codes.Count() && h.offset == codes.First,
                        "the header announces the codes asked for");
            fuzzRequire(h.w > 0 && h.h > 0, "the cell has a width and a height");
            if (ExceedsGdLimit(h) || GdFontFileSize({h.w, h.h}, codes) > kLargestFile)
                throw TooLarge{};
        }
    };
    try {
        const CellSize size = WriteGdFont(sink, font, {}, cell, codes);
        fuzzRequire(header.size() == kGdHeaderBytes, "a header was written");
        const GdFontHeader h = DecodeGdFontHeader(header.data());
        fuzzRequire(size.Width == h.w && size.Height == h.h, "the cell returned is the header's");
        fuzzRequire(written == GdFontFileSize(size, codes), "the file has the announced size");
    } catch (const TooLarge &) {
    } catch (const GdFontError &) {
        fuzzRequire(written == 0, "a refused font writes nothing");
    } catch (const GraphicsError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string &path = fuzzInputPath("input.font");
    writeFuzzInput(path, data, size);
    ForgetGlyphSets(); // the file's name stays, its contents do not
    std::vector<FontFace> faces;
    try {
        faces = FacesInFile(path);
    } catch (const GraphicsError &) {
        return 0;
    }
    fuzzRequire(!faces.empty(), "a font file has a face or is refused");
    for (const FontFace &face : faces)
        fuzzRequire(face.File == path, "every face is in the file");

    static const int sizes[] = {1, 7, 16, 29};
    static const CellMode cells[] = {CellMode::Whole, CellMode::Tight, CellMode::Metrics,
                                     CellMode::Even};
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    TFont font;
    font.FontFile = path;
    font.FaceIndex = faces[pick % faces.size()].Index;
    font.SetHeight(-sizes[pick & 3]);
    font.Style.Set(fsBold, pick & 0x10);
    font.Style.Set(fsItalic, pick & 0x20);
    font.Style.Set(fsUnderline, pick & 0x80);
    font.Smooth = pick & 0x40;
    font.CodePage = pick & 0x80 ? "windows-1251" : "";
    const GdCodeRange codes = pick & 0x08 ? GdCodeRange{0, 255} : GdCodeRange{};
    convert(font, CellChoice(cells[(pick >> 2) & 3], pick & 0x01 ? 3 : 0), codes);

    TFont plain;
    plain.FontFile = path;
    plain.FaceIndex = faces.front().Index;
    plain.SetHeight(-12);
    convert(plain, CellMode::Whole, {});
    return 0;
}
