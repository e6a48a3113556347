#include "info_command.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "command_parser.h"
#include "gd_font_reader.h"

#include <optional>
#include <string>

namespace cli {
namespace {

// Returns the lines info prints about the file at path, whose diagnosis is d.
QString infoReport(const QString &path, const GdFontDiagnosis &d) {
    QString report = QStringLiteral("file:      %1\n")
                         .arg(QString::fromStdString(fileio::DisplayName(fileName(path))));
    if (d.HasHeader) {
        const GdFontHeader &h = d.Header;
        report += QStringLiteral("glyphs:    %1, first code %2\n").arg(h.nchars).arg(h.offset);
        report += QStringLiteral("cell:      %1 x %2 pixels\n").arg(h.w).arg(h.h);
    }
    report += QStringLiteral("size:      %1 bytes").arg(d.FileSize);
    if (d.FieldsValid)
        report += QStringLiteral(" (the header announces %1)").arg(d.ExpectedSize);
    report += QLatin1Char('\n');
    if (d.Loadable)
        report += QStringLiteral("verdict:   loadable by GD (PHP imageloadfont, Perl "
                                 "GD::Font->load, libgd)\n");
    else
        report += QStringLiteral("verdict:   not loadable by GD\n");
    for (const std::string &problem : d.Problems)
        report += QStringLiteral("problem:   %1\n").arg(QString::fromStdString(problem));
    for (const std::string &note : d.Notes)
        report += QStringLiteral("note:      %1\n").arg(QString::fromStdString(note));
    return report;
}

} // namespace

int runInfo(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("info"),
                     QStringLiteral("Describes a GD font file and tells whether GD's loaders "
                                    "accept it. Exit code 0 when they do, 1 when not."),
                     QStringLiteral("FILE"));
    cp.parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The .gdf file."));
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (rest->size() != 1)
        throw UsageError("info needs exactly one FILE");
    const QString path = rest->first();
    const GdFontDiagnosis d = DiagnoseGdFontFile(fileName(path));
    printOut(infoReport(path, d));
    if (!d.Loadable)
        throw Failure(quoted(path) + " is not a loadable GD font: " + d.Problems.front());
    return 0;
}

} // namespace cli
