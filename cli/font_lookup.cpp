#include "font_lookup.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "font_face.h"
#include "graphics_error.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cli {
namespace {

QStringList toStringList(const std::vector<std::string> &names) {
    QStringList list;
    for (const std::string &name : names)
        list << QString::fromStdString(name);
    return list;
}

// Returns the installed family spelled as installed, or an empty string.
QString installedFamily(const QString &family, const QStringList &families) {
    for (const QString &f : families)
        if (f.compare(family, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

// Sets font to the face of the font file at path: the first one of family requested, or the
// file's first face when requested is empty.
void useFontFile(const QString &path, const QString &requested, TFont &font) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw Failure("Cannot read font file " + quoted(path) + ". " +
                      (info.exists() ? "It is not a readable file" : "No such file"));
    const std::string file = QFile::encodeName(path).toStdString();
    std::vector<FontFace> faces;
    try {
        faces = FacesInFile(file);
    } catch (const GraphicsError &) {
        throw Failure("Cannot load font file " + quoted(path) +
                      ". It holds no font the platform can read");
    }
    QStringList families;
    for (const FontFace &face : faces) {
        const QString family = QString::fromStdString(face.Family);
        if (requested.isEmpty() || family.compare(requested, Qt::CaseInsensitive) == 0) {
            // The face is taken from the file; the name is only a description, so a long family
            // name is fine here.
            font.SetName(face.Family);
            font.FontFile = file;
            font.FaceIndex = face.Index;
            return;
        }
        if (!families.contains(family))
            families << family;
    }
    throw Failure("font file " + quoted(path) + " has no family " + quoted(requested) +
                  "; it has " + families.join(QStringLiteral(", ")).toStdString());
}

// Sets font's name to the installed family requested and checks that the platform draws that
// family at font's size and style, unless allowSubstitute accepts whatever it draws.
void useInstalledFamily(const QString &requested, bool allowSubstitute, TFont &font) {
    const QStringList families = toStringList(InstalledFamilies());
    const QString installed = installedFamily(requested, families);
    const QString family = installed.isEmpty() ? requested : installed;
    font.SetName(family.toStdString());
    if (QString::fromStdString(font.Name()) != family)
        throw Failure("font family " + quoted(family) +
                      " has more than 31 characters, more than a font description holds");
    const FontFace drawn = DrawnFace(font);
    if (!drawn.Substitute || allowSubstitute)
        return;
    if (installed.isEmpty())
        throw Failure("no installed font family " + quoted(requested) + "; the closest is " +
                      quoted(closestFamily(requested, families)) +
                      " (--allow-substitute accepts whatever the platform draws instead)");
    throw Failure("the platform draws font family " + quoted(family) + " as " +
                  quoted(QString::fromStdString(drawn.Family)) +
                  " (--allow-substitute accepts that)");
}

} // namespace

int editDistance(const QString &a, const QString &b) {
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[static_cast<std::size_t>(j)];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[static_cast<std::size_t>(j)] =
                std::min({above + 1, row[static_cast<std::size_t>(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}

QString closestFamily(const QString &family, const QStringList &families) {
    QString best;
    int bestDistance = 0;
    const QString wanted = family.toLower();
    for (const QString &f : families) {
        const int d = editDistance(wanted, f.toLower());
        if (best.isEmpty() || d < bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best;
}

void resolveFont(const QCommandLineParser &p, TFont &font) {
    const QString requested = p.value(QStringLiteral("font"));
    if (p.isSet(QStringLiteral("font-file")))
        useFontFile(p.value(QStringLiteral("font-file")), requested, font);
    else
        useInstalledFamily(requested, p.isSet(QStringLiteral("allow-substitute")), font);
}

} // namespace cli
