#include "cli/convert_command.h"

#include "cli/c_source_output.h"
#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "cli/code_page.h"
#include "cli/command_parser.h"
#include "cli/font_lookup.h"
#include "cli/option_values.h"
#include "fileio/safe_file.h"
#include "gdfont/gd_font_c_source.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/preview.h"
#include "graphics/canvas.h"
#include "graphics/face_coverage.h"
#include "graphics/font.h"
#include "graphics/font_face.h"
#include "graphics/graphics_error.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

// Adds convert's options to p.
void addConvertOptions(CommandParser &p) {
    p.addOptions({
        {"font", "Installed font family.", "family"},
        {"font-file", "Font file to use without installing it (.ttf, .otf, .ttc, .pcf, .fon...).",
         "path"},
        {"face-index", "Face of a --font-file collection, numbered from 0.", "n"},
        {"style",
         "Named style of the family, e.g. \"Condensed Bold\" (a variable font's named instances "
         "included).",
         "name"},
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
        {"threshold",
         "With --smooth only: the least coverage, 1 to 255, at which a pixel is ink (default: any "
         "coverage).",
         "n"},
        {"hinting",
         "How outlines are fitted to the pixel grid: best (the default: native or auto, whichever "
         "keeps the outlines' shapes better at the size, measured up to 12 pixels), native (the "
         "font's own hinting), auto (FreeType's autohinter), light (heights only) or none.",
         "mode", "best"},
        {"allow-missing-glyphs",
         "Write the font even when the face has fewer than a quarter of the code page's "
         "printable characters (a symbol font)."},
        {"cell",
         "Glyph cell: even (the default: as wide as a typical character, so text reads like "
         "the face: each character centred, wider ones narrowed to fit), whole (holds all ink; "
         "as wide as the widest advance, which spaces a proportional face's letters apart), "
         "tight (the smallest that holds all ink) or metrics (the font's own cell; ink outside "
         "is cut off).",
         "mode", CellModeName(kDefaultCellMode)},
        {"cell-width",
         "With the even cell only: the cell width in pixels instead of the face's typical width "
         "(the mean advance of a-z and 0-9). The other cells take their width from the glyphs "
         "and refuse it.",
         "px"},
        {"codes",
         "The character codes the file holds, FIRST-LAST from 0 to 255 (default 32-255; 0-255 "
         "is all that GD can draw). Codes below 32 are the code page's characters where it "
         "has them (IBM437's smileys, hearts, arrows...), else the face's missing glyph.",
         "first-last", "32-255"},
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
    if (p.isSet("face-index") && !p.isSet("font-file"))
        throw UsageError("--face-index picks a face of a --font-file");
    if (p.isSet("style") && !p.isSet("font") && !p.isSet("font-file"))
        throw UsageError("--style picks a style of the family --font or --font-file names");
    if (p.isSet("style") && p.value("style").empty())
        throw UsageError("--style needs a style name");
    if (p.isSet("threshold") && !p.isSet("smooth"))
        throw UsageError("--threshold goes with --smooth; crisp glyphs have no coverage to cut");
}

// Throws Failure when the face drawing font has fewer than a quarter of the printable characters
// of its code page, unless --allow-missing-glyphs asks for the font anyway: such a file would be
// little more than missing-glyph boxes.
void checkCoverage(const ParsedOptions &p, const TFont &font) {
    if (p.isSet("allow-missing-glyphs"))
        return;
    FaceCoverage coverage;
    try {
        coverage = CoverageOf(font);
    } catch (const GraphicsError &e) {
        throw Failure(e.what());
    }
    if (!TooFewGlyphs(coverage))
        return;
    throw Failure("Cannot convert " + quoted(font.FontFile.empty() ? font.Name() : font.FontFile) +
                  ": " + CoverageText(font, coverage) +
                  "; the rest would be missing-glyph boxes (--allow-missing-glyphs writes the "
                  "font anyway)");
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
    if (p.isSet("threshold"))
        font.Threshold = intOption(p, "threshold", 1, 255);
    if (!HintingNamed(p.value("hinting"), font.Hinting))
        throw UsageError("--hinting must be best, native, auto, light or none, not " +
                         quoted(p.value("hinting")));
    return font;
}

// Sets font to the face --font or --font-file names, when one does.
void applyNamedFamily(const ParsedOptions &p, TFont &font) {
    if (fontNamed(p))
        resolveFont(p, font);
}

// Returns the cell --cell and --cell-width ask for; throws UsageError for an unknown mode, and
// for a width given with a cell other than even, whose width comes from the glyphs.
CellChoice cellOption(const ParsedOptions &p) {
    CellMode mode = kDefaultCellMode;
    if (!CellModeNamed(p.value("cell"), mode))
        throw UsageError("--cell must be whole, tight, metrics or even, not " +
                         quoted(p.value("cell")));
    if (!p.isSet("cell-width"))
        return mode;
    if (mode != CellMode::Even)
        throw UsageError("--cell-width needs --cell even; a " + std::string(CellModeName(mode)) +
                         " cell takes its width from the glyphs");
    return {mode, intOption(p, "cell-width", 1, kMaxPixelSize)};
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

// Throws Failure when an output cannot be created, before any font is looked up or drawn: a file
// that cannot be written is reported at once, with no work done and no font machinery started.
void checkOutputsWritable(const std::vector<fileio::NamedFile> &outputs) {
    try {
        for (const fileio::NamedFile &output : outputs)
            fileio::PendingFile probe(output.Path); // dropped uncommitted, it leaves nothing behind
    } catch (const fileio::FileError &e) {
        throw Failure(e.what());
    }
}

// Returns the window's preview picture of font's codes, size pixels, its cells cut as cell
// asks, as PNG prepared beside path.
fileio::PendingFile preparePreview(const std::string &path, const TFont &font, PictureSize size,
                                   const CellChoice &cell, const GdCodeRange &codes) {
    TBitmap work(size.width, size.height);
    RenderPreview(work, font, GdCharacterSet(codes), cell);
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

// Returns convert's option parser.
CommandParser convertParser() {
    CommandParser cp(
        "convert",
        "Writes the GD font file (.gdf) of a font: codes 32 to 255 (or --codes), each glyph a "
        "cell of bytes, 1 "
        "for ink and 0 for background. Or, for -o FILE.c or --format c, the same glyphs as C "
        "source for libgd: FILE.c defines gdFontGet<NAME>() and FILE.h declares it.\n"
        "Without --font or --font-file the font is the window's design font, \"MS Sans Serif\" "
        "10 pt bold as the platform resolves it. With either the style is regular unless --bold "
        "etc. are given.");
    addConvertOptions(cp);
    addOutputFormatOptions(cp);
    return cp;
}

} // namespace

TFont fontOfConvert(const std::vector<std::string> &arguments) {
    std::string usage;
    const std::optional<ParsedOptions> parsed = convertParser().parse(arguments, usage);
    if (!parsed)
        throw UsageError("no font: the command line asks for help");
    checkArguments(*parsed);
    TFont font = fontFromOptions(*parsed);
    applyNamedFamily(*parsed, font);
    return font;
}

int runConvert(const std::vector<std::string> &arguments, std::string &usage) {
    const std::optional<ParsedOptions> parsed = convertParser().parse(arguments, usage);
    if (!parsed)
        return 0;
    const ParsedOptions &p = *parsed;
    checkArguments(p);
    if (p.isSet("from"))
        return whileDoing("convert " + quoted(p.value("from")) + " into " +
                              quoted(outputFileName(p, outputFormat(p))),
                          [&] { return convertFromGdf(p); });
    const OutputFormat format = outputFormat(p);

    TFont font = fontFromOptions(p);
    const CellChoice cell = cellOption(p);
    const GdCodeRange codes = parseCodeRange(p.value("codes"));
    const PictureSize previewSize = parsePreviewSize(p.value("preview-size"));
    const OutputPaths paths = outputPaths(p, format);
    const std::vector<fileio::NamedFile> outputs = namedOutputs(paths, format);
    std::vector<fileio::NamedFile> inputs;
    if (p.isSet("font-file"))
        inputs.push_back({p.value("font-file"), "--font-file"});
    refuseClashes(inputs, outputs);
    checkOutputsWritable(outputs);
    applyNamedFamily(p, font);
    // An installed face is read too: root could otherwise replace a system font.
    if (font.FontFile.empty())
        refuseClashes({{DrawnFace(font).File, "the installed font"}}, outputs);
    checkCoverage(p, font);

    // Every output is complete on disk before any of them replaces anything.
    const std::string drawn = quoted(font.FontFile.empty() ? font.Name() : font.FontFile);
    std::optional<fileio::PendingFile> preview;
    if (paths.preview)
        preview.emplace(
            whileDoing("draw the preview of " + drawn + " into " + quoted(*paths.preview), [&] {
                return preparePreview(*paths.preview, font, previewSize, cell, codes);
            }));
    PreparedOutput prepared = whileDoing("convert " + drawn + " into " + quoted(paths.font), [&] {
        if (format == OutputFormat::C)
            return prepareCSourceOfFont(p, paths.font, font, cell, codes);
        PreparedOutput gdfOutput;
        PreparedGdFontFile gdf = PrepareGdFontFile(paths.font, font, {}, cell, codes);
        gdfOutput.Files.push_back(std::move(gdf.File));
        gdfOutput.Report =
            gdfReport(paths.font, {codes.Count(), codes.First, gdf.Cell.Width, gdf.Cell.Height},
                      HintingText(font));
        return gdfOutput;
    });
    std::vector<fileio::PendingFile *> pending;
    for (fileio::PendingFile &file : prepared.Files)
        pending.push_back(&file);
    if (preview)
        pending.push_back(&*preview);
    reportAndCommit(fullReport(prepared.Report, paths, previewSize), p.isSet("quiet"), pending);
    return 0;
}

} // namespace cli
