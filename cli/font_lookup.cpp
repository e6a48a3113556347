#include "font_lookup.h"

#include "cli_errors.h"
#include "cli_support.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cli {
namespace {

// Returns a family as the database lists it without any " [Foundry]" suffix.
QString plainFamily(const QString &family) {
    const qsizetype bracket = family.indexOf(QStringLiteral(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

// Returns the installed family spelled as the database spells it, or an empty string.
QString installedFamily(const QString &family, const QStringList &families) {
    for (const QString &f : families)
        if (plainFamily(f).compare(family, Qt::CaseInsensitive) == 0)
            return plainFamily(f);
    return {};
}

// Returns the family of the font file at path: requested when that is non-empty, else the
// file's first family.
QString familyOfFile(const QString &path, const QString &requested) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        throw Failure("Cannot read font file " + quoted(path) + ". " +
                      (info.exists() ? "It is not a readable file" : "No such file"));
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families =
        id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw Failure("Cannot load font file " + quoted(path) +
                      ". It holds no font the platform can read");
    if (requested.isEmpty())
        return families.first();
    const QString family = installedFamily(requested, families);
    if (family.isEmpty())
        throw Failure("font file " + quoted(path) + " has no family " + quoted(requested) +
                      "; it has " + families.join(QStringLiteral(", ")).toStdString());
    return family;
}

// Returns the installed family named requested, or requested itself when allowSubstitute is
// true and no such family is installed.
QString familyInstalled(const QString &requested, bool allowSubstitute) {
    const QStringList families = QFontDatabase::families();
    const QString family = installedFamily(requested, families);
    if (!family.isEmpty())
        return family;
    if (!allowSubstitute)
        throw Failure("no installed font family " + quoted(requested) + "; the closest is " +
                      quoted(closestFamily(requested, families)) +
                      " (--allow-substitute accepts whatever the platform draws instead)");
    return requested;
}

// Throws Failure when the platform draws family at font's size and style with another family,
// unless allowSubstitute is true.
void checkDrawnFamily(const QString &family, const TFont &font, bool allowSubstitute) {
    QFont probe(family);
    probe.setPixelSize(std::max(1, font.PixelSize()));
    probe.setBold(font.Style.Contains(fsBold));
    probe.setItalic(font.Style.Contains(fsItalic));
    const QString drawn = QFontInfo(probe).family();
    if (!allowSubstitute && plainFamily(drawn).compare(family, Qt::CaseInsensitive) != 0)
        throw Failure("the platform draws font family " + quoted(family) + " as " + quoted(drawn) +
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
        const int d = editDistance(wanted, plainFamily(f).toLower());
        if (best.isEmpty() || d < bestDistance) {
            best = plainFamily(f);
            bestDistance = d;
        }
    }
    return best;
}

QString resolveFamily(const QCommandLineParser &p, const TFont &font) {
    const QString requested = p.value(QStringLiteral("font"));
    const bool allowSubstitute = p.isSet(QStringLiteral("allow-substitute"));
    const QString family = p.isSet(QStringLiteral("font-file"))
                               ? familyOfFile(p.value(QStringLiteral("font-file")), requested)
                               : familyInstalled(requested, allowSubstitute);
    checkDrawnFamily(family, font, allowSubstitute);
    return family;
}

} // namespace cli
