// convert's choice of output: a .gdf file or C source for libgd, drawn from a font or taken from
// an existing .gdf (--from).
#pragma once

#include "cli/command_parser.h"
#include "fileio/safe_file.h"
#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// The kinds of file convert writes.
enum class OutputFormat { Gdf, C };

// Adds --format, --c-name and --from to p.
void addOutputFormatOptions(CommandParser &p);

// Returns the format --format names or, without it, the one -o's extension implies (".c" in any
// letter case is C, anything else .gdf). Throws UsageError for an unknown format, and for
// --c-name without C output.
OutputFormat outputFormat(const ParsedOptions &p);

// Returns the file convert writes: -o's value as the system's bytes, with ".gdf" appended for the
// .gdf format unless it already ends so. Throws UsageError when it names a folder.
std::string outputFileName(const ParsedOptions &p, OutputFormat format);

// Returns the line convert prints about a .gdf file at output whose header is header, followed by
// drawn (how the glyphs were drawn, HintingText) unless that is empty.
std::string gdfReport(const std::string &output, const GdFontHeader &header,
                      const std::string &drawn = std::string());

// Files complete on disk beside their targets, and the line convert prints once they are in place.
struct PreparedOutput {
    std::vector<fileio::PendingFile> Files;
    std::string Report;
};

// Returns the C source of font, its cell cut as cell asks, holding codes, and its header,
// prepared beside output and the header's path. Throws fileio::FileError (GdFontError for a cell
// GD cannot load).
PreparedOutput prepareCSourceOfFont(const ParsedOptions &p, const std::string &output,
                                    const TFont &font, const CellChoice &cell,
                                    const GdCodeRange &codes);

// Runs convert --from FILE: turns the .gdf FILE into C source, or copies it to another .gdf,
// after checking that GD loads it. Returns the exit code; throws UsageError when a font option
// is given as well, fileio::FileError when FILE is not loadable or an output cannot be written.
int convertFromGdf(const ParsedOptions &p);

} // namespace cli
