#include "convert_command.h"

#include "c_source_output.h"
#include "canvas.h"
#include "cli_errors.h"
#include "cli_support.h"
#include "code_page.h"
#include "command_parser.h"
#include "font.h"
#include "font_face.h"
#include "font_lookup.h"
#include "gd_font_c_source.h"
#include "gd_font_file.h"
#include "option_values.h"
#include "preview.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

// Largest accepted sizes; larger cells exceed what GD can load anyway.
constexpr int kMaxPixelSize = 5000;
constexpr int kMaxPoints = kMaxPixelSize * 72 / 96;

// Adds convert's options to p.
void addConvertOptions(CommandParser &p) {
    p.addOptions({
        {"font", "Installed font family.", "family"},
        {"font-file", "Font file to use without installing it (.ttf, .otf, .pcf...).", "path"},
        {"allow-substitute", "Accept the platform's replacement for a family it lacks."},
        {"size", "Size in points at 96 pixels per inch (default 10).", "points"},
        {"pixel-size", "Size in pixels (the em height).", "px"},
        {"bold", "Bold."},
        {"italic", "Italic."},
        {"underline", "Underlined."},
        {"strikeout", "Struck out."},
        {"charset",
         "Character set: ansi, default, symbol, easteurope, russian, greek, turkish, hebrew, "
         "arabic, baltic, vietnamese, thai, oem, or 0..255.",
         "name"},
        {"encoding",
         "8-bit code page of the bytes, overriding the charset's (e.g. ISO-8859-2, KOI8-R, "
         "IBM866, windows-1251).",
         "name"},
        {"color",
         "Colour of the glyphs in --preview, RRGGBB, red first; the file is the same for every "
         "colour.",
         "rrggbb"},
        {"smooth", "Anti-aliased rendering; every pixel the glyph touches is ink."},
        {"cell",
         "Glyph cell: whole (holds all ink, the default), tight (the smallest that holds all "
         "ink) or metrics (the font's own cell; ink outside is cut off).",
         "mode", "whole"},
        {"output",
         "File to write; for .gdf output \".gdf\" is appended unless present.",
         "file",
         {},
         'o'},
        {"preview", "Also write the window's preview picture as PNG.", "png"},
        {"preview-size", "Preview size (default 471x180).", "WxH", "471x180"},
        {"quiet", "Print nothing on success.", {}, {}, 'q'},
    });
}

// Throws UsageError when there are positional arguments or the options do not fit together.
void checkArguments(const ParsedOptions &p) {
    if (!p.positional().empty())
        throw UsageError("unexpected argument " + quoted(p.positional().front()));
    if (!p.isSet("output") || p.value("output").empty())
        throw UsageError("missing -o/--output FILE");
    if (p.isSet("size") && p.isSet("pixel-size"))
        throw UsageError("give either --size or --pixel-size, not both");
    if (p.isSet("font") && p.value("font").empty())
        throw UsageError("--font needs a family name");
}

// Returns true when --font or --font-file names the font.
bool fontNamed(const ParsedOptions &p) {
    return p.isSet("font") || p.isSet("font-file");
}

// Returns the font before any option applies: the window's design font unless a font is named;
// a named font starts out regular at 10 points.
TFont startingFont(bool named) {
    TFont font = DesignFont(96);
    if (named) {
        font.SetSize(10);
        font.Style = {};
    }
    return font;
}

// Returns the font the size, style, charset, encoding, colour and smoothing options describe;
// the family is not resolved yet.
TFont fontFromOptions(const ParsedOptions &p) {
    TFont font = startingFont(fontNamed(p));
    if (p.isSet("size"))
        font.SetSize(intOption(p, "size", 1, kMaxPoints));
    if (p.isSet("pixel-size"))
        font.SetHeight(-intOption(p, "pixel-size", 1, kMaxPixelSize));
    const struct {
        const char *option;
        TFontStyle style;
    } styles[] = {{"bold", fsBold},
                  {"italic", fsItalic},
                  {"underline", fsUnderline},
                  {"strikeout", fsStrikeOut}};
    for (const auto &s : styles)
        if (p.isSet(s.option))
            font.Style.Include(s.style);
    if (p.isSet("charset"))
        font.Charset = parseCharset(p.value("charset"));
    if (p.isSet("encoding"))
        font.CodePage = eightBitCodePage(p.value("encoding"));
    if (p.isSet("color"))
        font.Color = parseColor(p.value("color"));
    font.Smooth = p.isSet("smooth");
    return font;
}

// Sets font to the face --font or --font-file names, when one does.
void applyNamedFamily(const ParsedOptions &p, TFont &font) {
    if (fontNamed(p))
        resolveFont(p, font);
}

// Returns the cell mode --cell names; throws UsageError for an unknown one.
CellMode cellModeOption(const ParsedOptions &p) {
    CellMode mode = CellMode::Whole;
    if (!CellModeNamed(p.value("cell"), mode))
        throw UsageError("--cell must be whole, tight or metrics, not " + quoted(p.value("cell")));
    return mode;
}

// The files convert writes: the font (a .gdf, or C source with its header) and, when asked for,
// the preview picture.
struct OutputPaths {
    std::string font;
    std::optional<std::string> preview;
};

// Returns the output files as byte-exact names; throws UsageError when -o names a folder.
OutputPaths outputPaths(const ParsedOptions &p, OutputFormat format) {
    OutputPaths paths{outputFileName(p, format), std::nullopt};
    if (p.isSet("preview"))
        paths.preview = p.value("preview");
    return paths;
}

// Returns every file convert writes, each with the option that names it.
std::vector<fileio::NamedFile> namedOutputs(const OutputPaths &paths, OutputFormat format) {
    std::vector<fileio::NamedFile> outputs{{paths.font, "-o/--output"}};
    if (format == OutputFormat::C)
        outputs.push_back({gdFontCHeaderPath(paths.font), "its header"});
    if (paths.preview)
        outputs.push_back({*paths.preview, "--preview"});
    return outputs;
}

// Returns the window's preview picture of font, size pixels, its cells cut as mode asks, as PNG
// prepared beside path.
fileio::PendingFile preparePreview(const std::string &path, const TFont &font, PictureSize size,
                                   CellMode mode) {
    TBitmap work(size.width, size.height);
    RenderPreview(work, font, GdCharacterSet(), mode);
    return preparePng(path,
                      PngImage{PngImage::Pixels::Rgb32, work.Width(), work.Height(),
                               work.ScanLine(0), static_cast<std::size_t>(work.BytesPerLine())});
}

// Returns the lines convert prints: report's line about the font output and, when a preview is
// written, the preview's size.
std::string fullReport(const std::string &report, const OutputPaths &paths,
                       PictureSize previewSize) {
    if (!paths.preview)
        return report;
    return report + fileio::DisplayName(*paths.preview) + ": preview " +
           std::to_string(previewSize.width) + " x " + std::to_string(previewSize.height) +
           " pixels\n";
}

} // namespace

int runConvert(const std::vector<std::string> &arguments, std::string &usage) {
    CommandParser cp(
        "convert",
        "Writes the GD font file (.gdf) of a font: codes 32 to 255, each glyph a cell of bytes, 1 "
        "for ink and 0 for background. Or, for -o FILE.c or --format c, the same glyphs as C "
        "source for libgd: FILE.c defines gdFontGet<NAME>() and FILE.h declares it.\n"
        "Without --font or --font-file the font is the window's design font, \"MS Sans Serif\" "
        "10 pt bold as the platform resolves it. With either the style is regular unless --bold "
        "etc. are given.");
    addConvertOptions(cp);
    addOutputFormatOptions(cp);
    const std::optional<ParsedOptions> parsed = cp.parse(arguments, usage);
    if (!parsed)
        return 0;
    const ParsedOptions &p = *parsed;
    checkArguments(p);
    if (p.isSet("from"))
        return convertFromGdf(p);
    const OutputFormat format = outputFormat(p);

    TFont font = fontFromOptions(p);
    const CellMode mode = cellModeOption(p);
    const PictureSize previewSize = parsePreviewSize(p.value("preview-size"));
    const OutputPaths paths = outputPaths(p, format);
    const std::vector<fileio::NamedFile> outputs = namedOutputs(paths, format);
    std::vector<fileio::NamedFile> inputs;
    if (p.isSet("font-file"))
        inputs.push_back({p.value("font-file"), "--font-file"});
    refuseClashes(inputs, outputs);
    applyNamedFamily(p, font);
    // An installed face is read too: root could otherwise replace a system font.
    if (font.FontFile.empty())
        refuseClashes({{DrawnFace(font).File, "the installed font"}}, outputs);

    // Every output is complete on disk before any of them replaces anything.
    std::optional<fileio::PendingFile> preview;
    if (paths.preview)
        preview.emplace(preparePreview(*paths.preview, font, previewSize, mode));
    PreparedOutput prepared;
    if (format == OutputFormat::C) {
        prepared = prepareCSourceOfFont(p, paths.font, font, mode);
    } else {
        PreparedGdFontFile gdf = PrepareGdFontFile(paths.font, font, {}, mode);
        prepared.Files.push_back(std::move(gdf.File));
        prepared.Report = gdfReport(paths.font, gdf.Cell.Width, gdf.Cell.Height);
    }
    std::vector<fileio::PendingFile *> pending;
    for (fileio::PendingFile &file : prepared.Files)
        pending.push_back(&file);
    if (preview)
        pending.push_back(&*preview);
    reportAndCommit(fullReport(prepared.Report, paths, previewSize), p.isSet("quiet"), pending);
    return 0;
}

} // namespace cli
