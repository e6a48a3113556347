#include "c_source_output.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "gd_font_c_source.h"
#include "gd_font_file.h"
#include "gd_font_reader.h"

#include <QCommandLineParser>

#include <filesystem>
#include <vector>

namespace cli {
namespace {

// The options that describe a font to draw, which --from replaces.
const char *const kFontOptions[] = {
    "font",   "font-file", "allow-substitute", "size",    "pixel-size", "bold",
    "italic", "underline", "strikeout",        "charset", "encoding",   "color",
    "smooth", "preview",   "preview-size",     "cell",
};

QString option(const char *name) {
    return QLatin1String(name);
}

// Returns true when name ends in a folder separator or names an existing folder.
bool namesFolder(const std::string &name) {
    const std::filesystem::path path(name);
    std::error_code error;
    return !path.has_filename() || std::filesystem::is_directory(path, error);
}

QString displayed(const std::string &path) {
    return QString::fromStdString(fileio::DisplayName(path));
}

// Returns the name of gdFontGet<Name>: --c-name's value or output's base name without its
// extension, made into an identifier.
std::string cName(const QCommandLineParser &p, const std::string &output) {
    if (p.isSet(QStringLiteral("c-name")))
        return gdFontCName(p.value(QStringLiteral("c-name")).toStdString());
    return gdFontCNameOfPath(output);
}

QString cReport(const std::string &output, const std::string &name, const GdFontHeader &h) {
    return QStringLiteral("%1, %2: gdFontGet%3(), cell %4 x %5 pixels, %6 glyphs from code %7\n")
        .arg(displayed(output), displayed(gdFontCHeaderPath(output)), QString::fromStdString(name))
        .arg(h.w)
        .arg(h.h)
        .arg(h.nchars)
        .arg(h.offset);
}

} // namespace

void addOutputFormatOptions(QCommandLineParser &p) {
    p.addOptions({
        {QStringLiteral("format"),
         QStringLiteral("gdf (default) or c: C source for libgd, a .c file and its .h beside it. "
                        "Without it, an output ending in \".c\" is C."),
         QStringLiteral("gdf|c")},
        {QStringLiteral("c-name"),
         QStringLiteral("The getter of C output is gdFontGet<NAME>() (default: the output's "
                        "base name, made into an identifier)."),
         QStringLiteral("NAME")},
        {QStringLiteral("from"),
         QStringLiteral("Take the glyphs from this .gdf instead of drawing a font; no font "
                        "options then."),
         QStringLiteral("gdf")},
    });
}

OutputFormat outputFormat(const QCommandLineParser &p) {
    OutputFormat format = OutputFormat::Gdf;
    if (p.isSet(QStringLiteral("format"))) {
        const QString value = p.value(QStringLiteral("format")).toLower();
        if (value == QLatin1String("c"))
            format = OutputFormat::C;
        else if (value != QLatin1String("gdf"))
            throw UsageError("unknown --format " + quoted(p.value(QStringLiteral("format"))) +
                             "; use gdf or c");
    } else if (p.value(QStringLiteral("output"))
                   .endsWith(QLatin1String(".c"), Qt::CaseInsensitive)) {
        format = OutputFormat::C;
    }
    if (format != OutputFormat::C && p.isSet(QStringLiteral("c-name")))
        throw UsageError("--c-name needs C output (-o FILE.c or --format c)");
    return format;
}

std::string outputFileName(const QCommandLineParser &p, OutputFormat format) {
    const QString value = p.value(QStringLiteral("output"));
    const std::string output = fileName(value);
    if (namesFolder(output))
        throw UsageError("-o/--output " + quoted(value) + " names a folder, not a file");
    return format == OutputFormat::Gdf ? EnsureGdfExtension(output) : output;
}

QString gdfReport(const std::string &output, std::int32_t w, std::int32_t h) {
    return QStringLiteral("%1: cell %2 x %3 pixels, %4 bytes\n")
        .arg(displayed(output))
        .arg(w)
        .arg(h)
        .arg(GdFontFileSize({w, h}));
}

PreparedOutput prepareCSourceOfFont(const QCommandLineParser &p, const std::string &output,
                                    const TFont &font, CellMode mode) {
    const std::string name = cName(p, output);
    const GdFont gd = renderGdFont(font, output, mode);
    return {prepareGdFontCFiles(output, gd, name, describeFont(font)),
            cReport(output, name, gd.Header)};
}

int convertFromGdf(const QCommandLineParser &p) {
    for (const char *font : kFontOptions)
        if (p.isSet(option(font)))
            throw UsageError(std::string("--from takes the glyphs from a .gdf file; --") + font +
                             " cannot be used with it");
    const OutputFormat format = outputFormat(p);
    const std::string output = outputFileName(p, format);
    const std::string from = fileName(p.value(QStringLiteral("from")));
    const GdFont gd = LoadGdFontFile(from);
    QString line;
    if (format == OutputFormat::C) {
        const std::string name = cName(p, output);
        GdFontCDescription description;
        description.Source = fileio::DisplayName(std::filesystem::path(from).filename());
        writeGdFontCFiles(output, gd, name, description);
        line = cReport(output, name, gd.Header);
    } else {
        // The file loaded, so its header and glyphs are the whole file byte for byte.
        std::string bytes(kGdHeaderBytes, '\0');
        EncodeGdFontHeader(gd.Header, reinterpret_cast<std::uint8_t *>(bytes.data()));
        bytes.append(gd.Glyphs.begin(), gd.Glyphs.end());
        try {
            fileio::WriteFileSafely(output, bytes);
        } catch (const fileio::FileError &e) {
            throw Failure(e.what());
        }
        line = gdfReport(output, gd.Header.w, gd.Header.h);
    }
    if (!p.isSet(QStringLiteral("quiet")))
        printOut(line);
    return 0;
}

} // namespace cli
