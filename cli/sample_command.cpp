#include "sample_command.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "code_page.h"
#include "command_parser.h"
#include "gd_font_reader.h"
#include "gd_font_sample.h"
#include "option_values.h"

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
void addSampleOptions(QCommandLineParser &p) {
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The .gdf file."));
    p.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text (UTF-8)."));
    p.addOptions({
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("PNG picture to write."),
         QStringLiteral("png")},
        {QStringLiteral("encoding"),
         QStringLiteral("Code page of the font's bytes (default windows-1252)."),
         QStringLiteral("name"), QStringLiteral("windows-1252")},
        {QStringLiteral("scale"), QStringLiteral("Draw every pixel as N x N pixels (default 1)."),
         QStringLiteral("N"), QStringLiteral("1")},
    });
}

// Throws UsageError when the positional arguments rest or the output option are missing.
void checkArguments(const QCommandLineParser &p, const QStringList &rest) {
    if (rest.size() != 2)
        throw UsageError("sample needs FILE and TEXT");
    if (!p.isSet(QStringLiteral("output")) || p.value(QStringLiteral("output")).isEmpty())
        throw UsageError("missing -o/--output PNG");
    if (rest.at(1).isEmpty())
        throw UsageError("TEXT is empty");
}

// Returns picture as grey pixels, black ink on white, every pixel drawn as scale x scale
// pixels, rows one after another. Throws Failure when the picture would be too large.
std::vector<std::uint8_t> scaledPixels(const GdTextPicture &picture, int scale) {
    if (std::int64_t{picture.Width} * picture.Height * scale * scale > kGdMaxTextPixels)
        throw Failure("the picture of " + std::to_string(picture.Width) + " x " +
                      std::to_string(picture.Height) + " pixels is too large at --scale " +
                      std::to_string(scale));
    const std::size_t width = static_cast<std::size_t>(picture.Width) * scale;
    std::vector<std::uint8_t> pixels(width * picture.Height * scale);
    std::uint8_t *out = pixels.data();
    for (int y = 0; y < picture.Height * scale; ++y) {
        const std::uint8_t *ink =
            picture.Ink.data() + static_cast<std::size_t>(y / scale) * picture.Width;
        for (std::size_t x = 0; x < width; ++x)
            *out++ = ink[x / scale] ? 0 : 255;
    }
    return pixels;
}

} // namespace

int runSample(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("sample"),
                     QStringLiteral("Draws TEXT with a GD font file the way GD draws a string: "
                                    "black ink on white, each character one cell wide."),
                     QStringLiteral("FILE TEXT -o PNG"));
    const QCommandLineParser &p = cp.parser;
    addSampleOptions(cp.parser);
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    checkArguments(p, *rest);
    const int scale = intOption(p, QStringLiteral("scale"), 1, kMaxScale);
    const QString codePage = eightBitCodePage(p.value(QStringLiteral("encoding")));

    const std::string fontFile = fileName(rest->at(0));
    const std::string output = fileName(p.value(QStringLiteral("output")));
    if (fileio::SameTarget(fontFile, output))
        throw UsageError("-o/--output names the font file " + quoted(rest->at(0)) +
                         "; the picture would replace it");
    const GdFont font = LoadGdFontFile(fontFile);
    const QByteArray bytes = encodeText(rest->at(1), codePage);
    const GdTextPicture picture = DrawGdText(
        font, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const std::vector<std::uint8_t> pixels = scaledPixels(picture, scale);
    fileio::PendingFile png = preparePng(
        output, PngImage{PngImage::Pixels::Gray8, picture.Width * scale, picture.Height * scale,
                         pixels.data(), static_cast<std::size_t>(picture.Width) * scale});
    commitOutputs({&png});
    return 0;
}

} // namespace cli
