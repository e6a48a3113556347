// What the web page asks of the converter besides its commands (which it runs through the
// command line's own main): the faces of a font file, the face a command line draws, and the
// stored glyphs and a sample line of a converted file as pictures. Every answer is JSON text,
// owned here and valid until the next call; pictures are left in one pixel buffer.
#include "cli/code_page.h"
#include "cli/convert_command.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/gd_font_sample.h"
#include "graphics/face_coverage.h"
#include "graphics/font_face.h"
#include "graphics/glyph_set.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

std::string answer;
std::vector<std::uint8_t> pixels;

// The largest picture of stored glyphs the page is given, in pixels: beyond it a browser's canvas
// and memory give out before the picture helps anyone.
constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 26;

// Returns text as a JSON string, quotes included.
std::string json(const std::string &text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char *reply(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

const char *errorReply(const std::exception &e) {
    return reply("{\"error\":" + json(e.what()) + "}");
}

// Returns the arguments of a command line the page passes as argc strings.
std::vector<std::string> argumentsOf(int argc, char **argv) {
    return std::vector<std::string>(argv, argv + argc);
}

// Draws the glyphs of font into pixels, columns cells a row, in code order.
std::string drawSheet(const GdFont &font, int columns) {
    const GdFontHeader &h = font.Header;
    const int rows = (h.nchars + columns - 1) / columns;
    const std::int64_t width = std::int64_t{columns} * h.w, height = std::int64_t{rows} * h.h;
    if (width * height > kMaxSheetPixels)
        return "{\"error\":\"The glyphs are too large to show here (" + std::to_string(width) +
               " x " + std::to_string(height) + " pixels); the file is complete.\"}";
    pixels.assign(static_cast<std::size_t>(width * height), 0);
    for (int i = 0; i < h.nchars; ++i) {
        const std::int64_t left = std::int64_t{i % columns} * h.w;
        const std::int64_t top = std::int64_t{i / columns} * h.h;
        for (int y = 0; y < h.h; ++y)
            for (int x = 0; x < h.w; ++x)
                pixels[static_cast<std::size_t>((top + y) * width + left + x)] =
                    font.Ink(h.offset + i, x, y) ? 1 : 0;
    }
    return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
           ",\"cellWidth\":" + std::to_string(h.w) + ",\"cellHeight\":" + std::to_string(h.h) +
           ",\"first\":" + std::to_string(h.offset) + ",\"count\":" + std::to_string(h.nchars) +
           ",\"columns\":" + std::to_string(columns) + "}";
}

// Counts rendered glyphs for the page's progress line, telling it every 16th.
int glyphsRendered = 0;

EM_JS(void, reportGlyphsRendered, (int count),
      { Module["onGlyphs"] && Module["onGlyphs"](count); });

void countGlyph() {
    if (++glyphsRendered % 16 == 0)
        reportGlyphsRendered(glyphsRendered);
}

} // namespace

extern "C" {

// Returns the faces of the font file at path: [{"index":N,"family":...,"style":...,
// "instance":bool}...], or {"error":...}.
EMSCRIPTEN_KEEPALIVE const char *glyphorn_faces(const char *path) {
    try {
        std::string list = "[";
        for (const FontFace &face : FacesInFile(path)) {
            list += list.size() > 1 ? "," : "";
            list += "{\"index\":" + std::to_string(face.Index) +
                    ",\"family\":" + json(face.Family) + ",\"style\":" + json(face.Style) +
                    ",\"instance\":" + (face.Index >> 16 ? "true" : "false") + "}";
        }
        return reply(list + "]");
    } catch (const std::exception &e) {
        return errorReply(e);
    }
}

// Returns what the convert command line argv draws: {"face":..., "style":..., "pixels":N,
// "syntheticBold":bool, "syntheticItalic":bool, "coverage":..., "tooFew":bool, "codePage":...,
// "hinting":...} (HintingText: empty for a bitmap face), or {"error":...} with convert's own
// message.
EMSCRIPTEN_KEEPALIVE const char *glyphorn_describe(int argc, char **argv) {
    try {
        const TFont font = cli::fontOfConvert(argumentsOf(argc, argv));
        const FontFace face = DrawnFace(font);
        const FaceCoverage coverage = CoverageOf(font);
        return reply("{\"face\":" + json(face.Family) + ",\"style\":" + json(face.Style) +
                     ",\"pixels\":" + std::to_string(font.PixelSize()) +
                     ",\"syntheticBold\":" + (face.SyntheticBold ? "true" : "false") +
                     ",\"syntheticItalic\":" + (face.SyntheticItalic ? "true" : "false") +
                     ",\"coverage\":" + json(CoverageText(font, coverage)) +
                     ",\"tooFew\":" + (TooFewGlyphs(coverage) ? "true" : "false") +
                     ",\"codePage\":" + json(font.EffectiveCodePage()) +
                     ",\"hinting\":" + json(HintingText(font)) + "}");
    } catch (const std::exception &e) {
        return errorReply(e);
    }
}

// Draws the stored glyphs of the .gdf file at path into the pixel buffer, columns a row (1 ink,
// 0 paper); returns {"width":..., "height":..., "cellWidth":..., "cellHeight":..., "first":...,
// "count":..., "columns":...} or {"error":...}.
EMSCRIPTEN_KEEPALIVE const char *glyphorn_sheet(const char *path, int columns) {
    try {
        return reply(drawSheet(LoadGdFontFile(path), columns < 1 ? 16 : columns));
    } catch (const std::exception &e) {
        return errorReply(e);
    }
}

// Draws text (UTF-8) in encoding with the .gdf file at path into the pixel buffer as GD's
// imagestring() draws it; returns {"width":..., "height":...} or {"error":...}, naming the
// characters the encoding lacks.
EMSCRIPTEN_KEEPALIVE const char *glyphorn_sample(const char *path, const char *text,
                                                 const char *encoding) {
    try {
        const GdFont font = LoadGdFontFile(path);
        GdTextPicture picture =
            DrawGdText(font, cli::encodeText(text, cli::eightBitCodePage(encoding)));
        pixels = std::move(picture.Ink);
        return reply("{\"width\":" + std::to_string(picture.Width) +
                     ",\"height\":" + std::to_string(picture.Height) + "}");
    } catch (const std::exception &e) {
        return errorReply(e);
    }
}

// Returns the pixel buffer the last picture was drawn into.
EMSCRIPTEN_KEEPALIVE const std::uint8_t *glyphorn_pixels() {
    return pixels.data();
}

// Starts counting rendered glyphs afresh and reports every 16th to Module.onGlyphs.
EMSCRIPTEN_KEEPALIVE void glyphorn_count_glyphs() {
    glyphsRendered = 0;
    SetRenderObserver(countGlyph);
}

} // extern "C"
