#include "cli/c_source_output.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "fileio/safe_file.h"
#include "gdfont/gd_font_c_source.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "graphics/charset.h"
#include "graphics/font_face.h"

#include <filesystem>
#include <vector>

namespace cli {
namespace {

// The options that describe a font to draw, which --from replaces.
const char *const kFontOptions[] = {
    "font",
    "font-file",
    "face-index",
    "style",
    "allow-substitute",
    "size",
    "pixel-size",
    "bold",
    "italic",
    "underline",
    "strikeout",
    "charset",
    "encoding",
    "color",
    "smooth",
    "threshold",
    "hinting",
    "allow-missing-glyphs",
    "preview",
    "preview-size",
    "cell",
    "cell-width",
    "codes",
};

// Returns true when name ends in ".c", in any letter case.
bool endsWithC(const std::string &name) {
    // The length test comes first because the index of the second last character would wrap round
    // on a shorter name.
    return name.size() >= 2 && name[name.size() - 2] == '.' &&
           (name.back() == 'c' || name.back() == 'C');
}

// Returns true when name ends in a folder separator or names an existing folder.
bool namesFolder(const std::string &name) {
    // A path ending in a separator has no file name part, so "out/" counts as a folder even when
    // it does not exist; an empty name has none either and is turned down the same way.
    const std::filesystem::path path(name);
    // With an error code passed in, a failed lookup gives false instead of throwing, so a path
    // that does not exist yet goes on as a file name.
    std::error_code error;
    return !path.has_filename() || std::filesystem::is_directory(path, error);
}

// Returns the name of gdFontGet<Name>: --c-name's value or output's base name without its
// extension, made into an identifier.
std::string cName(const ParsedOptions &p, const std::string &output) {
    if (p.isSet("c-name"))
        return gdFontCName(p.value("c-name"));
    return gdFontCNameOfPath(output);
}

// Returns ", drawn", or nothing for an empty drawn: the end of a report line.
std::string drawnWords(const std::string &drawn) {
    return drawn.empty() ? std::string() : ", " + drawn;
}

std::string cReport(const std::string &output, const std::string &name, const GdFontHeader &h,
                    const std::string &drawn = std::string()) {
    return fileio::DisplayName(output) + ", " + fileio::DisplayName(gdFontCHeaderPath(output)) +
           ": gdFontGet" + name + "(), cell " + std::to_string(h.w) + " x " + std::to_string(h.h) +
           " pixels, " + std::to_string(h.nchars) + " glyphs from code " +
           std::to_string(h.offset) + drawnWords(drawn) + "\n";
}

} // namespace

// No default is entered for --format: outputFormat asks isSet, and an absent option is what lets
// the extension decide.
void addOutputFormatOptions(CommandParser &p) {
    p.addOptions({
        {"format",
         "gdf (default) or c: C source for libgd, a .c file and its .h beside it. Without it, an "
         "output ending in \".c\" is C.",
         "gdf|c"},
        {"c-name",
         "The getter of C output is gdFontGet<NAME>() (default: the output's base name, made "
         "into an identifier).",
         "NAME"},
        {"from", "Take the glyphs from this .gdf instead of drawing a font; no font options then.",
         "gdf"},
    });
}

// A given --format wins over the extension: "--format gdf -o x.c" stays Gdf, and outputFileName
// then makes it x.c.gdf.
OutputFormat outputFormat(const ParsedOptions &p) {
    OutputFormat format = OutputFormat::Gdf;
    if (p.isSet("format")) {
        const std::string &value = p.value("format");
        if (EqualsIgnoringAsciiCase(value, "c"))
            format = OutputFormat::C;
        else if (!EqualsIgnoringAsciiCase(value, "gdf"))
            throw UsageError("unknown --format " + quoted(value) + "; use gdf or c");
    } else if (endsWithC(p.value("output"))) {
        format = OutputFormat::C;
    }
    // Tested once the format is settled, so it covers a format taken from the extension as well as
    // a named one.
    if (format != OutputFormat::C && p.isSet("c-name"))
        throw UsageError("--c-name needs C output (-o FILE.c or --format c)");
    return format;
}

std::string outputFileName(const ParsedOptions &p, OutputFormat format) {
    const std::string &output = p.value("output");
    if (namesFolder(output))
        throw UsageError("-o/--output " + quoted(output) + " names a folder, not a file");
    return format == OutputFormat::Gdf ? EnsureGdfExtension(output) : output;
}

std::string gdfReport(const std::string &output, const GdFontHeader &header,
                      const std::string &drawn) {
    const std::int64_t size = static_cast<std::int64_t>(kGdHeaderBytes) +
                              std::int64_t{header.nchars} * header.w * header.h;
    return fileio::DisplayName(output) + ": cell " + std::to_string(header.w) + " x " +
           std::to_string(header.h) + " pixels, " + std::to_string(size) + " bytes" +
           drawnWords(drawn) + "\n";
}

PreparedOutput prepareCSourceOfFont(const ParsedOptions &p, const std::string &output,
                                    const TFont &font, const CellChoice &cell,
                                    const GdCodeRange &codes) {
    const std::string name = cName(p, output);
    // The glyphs go into the source as they are drawn, so memory stays that of one glyph.
    PreparedGdFontCFiles c =
        prepareGdFontCFiles(output, name, describeFont(font), [&](const GdByteSink &sink) {
            WriteGdFont(sink, font, {}, cell, codes);
        });
    return {std::move(c.Files), cReport(output, name, c.Header, HintingText(font))};
}

int convertFromGdf(const ParsedOptions &p) {
    for (const char *font : kFontOptions)
        if (p.isSet(font))
            throw UsageError(std::string("--from takes the glyphs from a .gdf file; --") + font +
                             " cannot be used with it");
    const OutputFormat format = outputFormat(p);
    const std::string output = outputFileName(p, format);
    const std::string &from = p.value("from");
    std::vector<fileio::NamedFile> outputs{{output, "-o/--output"}};
    if (format == OutputFormat::C)
        outputs.push_back({gdFontCHeaderPath(output), "its header"});
    refuseClashes({{from, "--from"}}, outputs);
    // The file is read in pieces, each written out before the next is read: memory does not grow
    // with its size.
    GdFontFileReader reader(from);
    const auto copy = [&reader](const GdByteSink &sink) { reader.CopyTo(sink); };
    PreparedOutput prepared;
    if (format == OutputFormat::C) {
        const std::string name = cName(p, output);
        GdFontCDescription description;
        description.Source = fileio::DisplayName(std::filesystem::path(from).filename());
        prepared.Files = prepareGdFontCFiles(output, name, description, copy).Files;
        prepared.Report = cReport(output, name, reader.Header());
    } else {
        // The file loads, so its header and glyphs are the whole file byte for byte.
        fileio::PendingFile file(output);
        copy([&file](const void *data, std::size_t size) { file.Write(data, size); });
        file.Finish();
        prepared.Files.push_back(std::move(file));
        prepared.Report = gdfReport(output, reader.Header());
    }
    std::vector<fileio::PendingFile *> pending;
    for (fileio::PendingFile &file : prepared.Files)
        pending.push_back(&file);
    reportAndCommit(prepared.Report, p.isSet("quiet"), pending);
    return 0;
}

} // namespace cli
