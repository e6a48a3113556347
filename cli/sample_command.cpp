/*
 * Draws a line of text with a GD font file and writes it as a grey PNG. runSample goes from cheap
 * checks to costly work: it parses and checks the arguments, refuses an output that is also the
 * font, and converts the text to the font's code page. Only then does it load the font, draw,
 * enlarge and encode. The PNG stays pending until the last step, so a failure on the way throws
 * before the output is put in place.
 */
#include "cli/sample_command.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "cli/code_page.h"
#include "cli/command_parser.h"
#include "cli/option_values.h"
#include "fileio/safe_file.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/gd_font_sample.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {
namespace {

// The largest --scale.
constexpr int kMaxScale = 64;

// Adds sample's positional arguments and options to p.
void addSampleOptions(CommandParser &p) {
    p.addPositionalArgument("file", "The .gdf file.");
    p.addPositionalArgument("text", "The text (UTF-8).");
    p.addOptions({
        {"output", "PNG picture to write.", "png", {}, 'o'},
        {"encoding", "Code page of the font's bytes (default windows-1252).", "name",
         "windows-1252"},
        {"scale", "Draw every pixel as N x N pixels (default 1).", "N", "1"},
    });
}

// Throws UsageError when the positional arguments or the output option are missing.
void checkArguments(const ParsedOptions &p) {
    if (p.positional().size() != 2)
        throw UsageError("sample needs FILE and TEXT");
    if (!p.isSet("output") || p.value("output").empty())
        throw UsageError("missing -o/--output PNG");
    // The count check above has to come first, since it is what makes index 1 valid.
    if (p.positional()[1].empty())
        throw UsageError("TEXT is empty");
}

// Returns picture as grey pixels, black ink on white, every pixel drawn as scale x scale
// pixels, rows one after another. Throws Failure when the picture would be too large.
std::vector<std::uint8_t> scaledPixels(const GdTextPicture &picture, int scale) {
    // Starting from an int64_t makes the whole product 64-bit: 100000 x 20 pixels at scale 64 give
    // 8,192,000,000, too much for a 32-bit int. The later products of a side and the scale rely on
    // this limit.
    if (std::int64_t{picture.Width} * picture.Height * scale * scale > kGdMaxTextPixels)
        throw Failure("the picture of " + std::to_string(picture.Width) + " x " +
                      std::to_string(picture.Height) + " pixels is too large at --scale " +
                      std::to_string(scale));
    const std::size_t width = static_cast<std::size_t>(picture.Width) * scale;
    std::vector<std::uint8_t> pixels(width * picture.Height * scale);
    std::uint8_t *out = pixels.data();
    for (int y = 0; y < picture.Height * scale; ++y) {
        // Integer division repeats each source row scale times: at scale 3, output rows 0 to 2
        // read ink row 0 and row 3 moves on to ink row 1. Columns work the same way below.
        const std::uint8_t *ink =
            picture.Ink.data() + static_cast<std::size_t>(y / scale) * picture.Width;
        for (std::size_t x = 0; x < width; ++x)
            *out++ = ink[x / scale] ? 0 : 255;
    }
    return pixels;
}

} // namespace

int runSample(const std::vector<std::string> &arguments, std::string &usage) {
    CommandParser cp("sample",
                     "Draws TEXT with a GD font file the way GD draws a string: black ink on "
                     "white, each character one cell wide.",
                     "FILE TEXT -o PNG");
    addSampleOptions(cp);
    const std::optional<ParsedOptions> parsed = cp.parse(arguments, usage);
    if (!parsed)
        return 0;
    const ParsedOptions &p = *parsed;
    checkArguments(p);
    const int scale = intOption(p, "scale", 1, kMaxScale);
    const std::string codePage = eightBitCodePage(p.value("encoding"));

    const std::string &fontFile = p.positional()[0];
    const std::string &output = p.value("output");
    // Must come before the commit, which would otherwise replace the font with its own picture.
    refuseClashes({{fontFile, "FILE"}}, {{output, "-o/--output"}});
    const std::string bytes = encodeText(p.positional()[1], codePage);
    // The font, picture and pixels live only inside the lambda, and PngImage merely borrows the
    // pixels; just the pending file leaves it.
    fileio::PendingFile png =
        whileDoing("draw the text with " + quoted(fontFile) + " into " + quoted(output), [&] {
            const GdFont font = LoadGdFontFile(fontFile);
            const GdTextPicture picture = DrawGdText(font, bytes);
            const std::vector<std::uint8_t> pixels = scaledPixels(picture, scale);
            return preparePng(output, PngImage{PngImage::Pixels::Gray8, picture.Width * scale,
                                               picture.Height * scale, pixels.data(),
                                               static_cast<std::size_t>(picture.Width) * scale});
        });
    fileio::CommitTogether({&png});
    return 0;
}

} // namespace cli
