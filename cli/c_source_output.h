// convert's choice of output: a .gdf file or C source for libgd, drawn from a font or taken from
// an existing .gdf (--from).
#pragma once

#include "font.h"
#include "gd_font_file.h"

#include <QString>

#include <string>

class QCommandLineParser;

namespace cli {

// The kinds of file convert writes.
enum class OutputFormat { Gdf, C };

// Adds --format, --c-name and --from to p.
void addOutputFormatOptions(QCommandLineParser &p);

// Returns the format --format names or, without it, the one -o's extension implies (".c" in any
// letter case is C, anything else .gdf). Throws UsageError for an unknown format, and for
// --c-name without C output.
OutputFormat outputFormat(const QCommandLineParser &p);

// Returns the file convert writes: -o's value, with ".gdf" appended for the .gdf format unless
// it already ends so.
std::string outputFileName(const QCommandLineParser &p, OutputFormat format);

// Writes the C source of font, its cell cut as mode asks, to output and its header beside it,
// both or neither; returns the line convert prints about them. Throws GdFontError.
QString writeCSourceOfFont(const QCommandLineParser &p, const std::string &output,
                           const TFont &font, CellMode mode);

// Runs convert --from FILE: turns the .gdf FILE into C source, or copies it to another .gdf,
// after checking that GD loads it. Returns the exit code; throws UsageError when a font option
// is given as well, GdFontError when FILE is not loadable or an output cannot be written.
int convertFromGdf(const QCommandLineParser &p);

} // namespace cli
