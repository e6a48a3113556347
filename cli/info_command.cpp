/*
 * Diagnoses one GD font file, prints a report on it and turns the verdict into the exit code.
 * runInfo parses the arguments, DiagnoseGdFontFile fills a GdFontDiagnosis and infoReport formats
 * that as text. An unloadable file then ends in a Failure, which the program's main loop reports
 * on stderr with exit code 1.
 */
#include "cli/info_command.h"

#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "cli/command_parser.h"
#include "gdfont/gd_font_reader.h"

#include <optional>
#include <string>

namespace cli {
namespace {

// Returns the lines info prints about the file at path, whose diagnosis is d.
std::string infoReport(const std::string &path, const GdFontDiagnosis &d) {
    std::string report = "file:      " + fileio::DisplayName(path) + "\n";
    // Without a header there are no glyph or cell figures, so both lines are left out.
    if (d.HasHeader) {
        const GdFontHeader &h = d.Header;
        report += "glyphs:    " + std::to_string(h.nchars) + ", first code " +
                  std::to_string(h.offset) + "\n";
        report += "cell:      " + std::to_string(h.w) + " x " + std::to_string(h.h) + " pixels\n";
    }
    report += "size:      " + std::to_string(d.FileSize) + " bytes";
    if (d.FieldsValid)
        report += " (the header announces " + std::to_string(d.ExpectedSize) + ")";
    report += '\n';
    if (d.Loadable)
        report += "verdict:   loadable by GD (PHP imageloadfont, Perl GD::Font->load, libgd)\n";
    else
        report += "verdict:   not loadable by GD\n";
    for (const std::string &problem : d.Problems)
        report += "problem:   " + problem + "\n";
    for (const std::string &note : d.Notes)
        report += "note:      " + note + "\n";
    return report;
}

} // namespace

int runInfo(const std::vector<std::string> &arguments, std::string &usage) {
    CommandParser cp("info",
                     "Describes a GD font file and tells whether GD's loaders accept it. Exit "
                     "code 0 when they do, 1 when not.",
                     "FILE");
    cp.addPositionalArgument("file", "The .gdf file.");
    const std::optional<ParsedOptions> parsed = cp.parse(arguments, usage);
    if (!parsed)
        return 0;
    if (parsed->positional().size() != 1)
        throw UsageError("info needs exactly one FILE");
    const std::string &path = parsed->positional().front();
    const GdFontDiagnosis d = DiagnoseGdFontFile(path);
    // The report goes out before the verdict is thrown, so a rejected file still gets its full
    // list of problems.
    printOut(infoReport(path, d));
    // front() relies on the diagnosis holding at least one problem whenever Loadable is false.
    if (!d.Loadable)
        throw Failure(quoted(path) + " is not a loadable GD font: " + d.Problems.front());
    return 0;
}

} // namespace cli
