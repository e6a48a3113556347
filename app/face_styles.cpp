#include "app/face_styles.h"

#include "graphics/font_face.h"
#include "graphics/graphics_error.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <cstdlib>
#include <string>

bool sameFace(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

namespace {

// Returns the style the chooser starts on: the font's style name, the style of the face of its
// font file, or the style of the face really drawn for its name.
QString startStyle(const TFont &font, const QFont &q) {
    if (!font.StyleName.empty())
        return QString::fromStdString(font.StyleName);
    if (!font.FontFile.empty()) {
        try {
            return QString::fromStdString(DrawnFace(font).Style);
        } catch (const GraphicsError &) {
            // A file gone since it was opened: the face drawn for the name shows.
        }
    }
    return QFontInfo(q).styleName();
}

} // namespace

QFont chooserFont(const TFont &font) {
    QFont q(QString::fromStdString(font.Name()));
    q.setPointSize(std::max(1, font.Size()));
    q.setBold(font.Style.Contains(fsBold));
    q.setItalic(font.Style.Contains(fsItalic));
    // The dialog lists real faces, not the name asked for, and without the style name it may
    // pick a face's oblique style for its regular one: start from what is really drawn.
    q.setStyleName(startStyle(font, q));
    q.setFamily(QFontInfo(q).family());
    q.setUnderline(font.Style.Contains(fsUnderline));
    q.setStrikeOut(font.Style.Contains(fsStrikeOut));
    return q;
}

namespace {

// Returns the weight of style, a style of family.
int styleWeight(const QString &family, const QString &style) {
    return QFontDatabase::font(family, style, 12).weight();
}

// Returns the words of style that are not about weight or slant ("Condensed" of "Condensed Bold
// Oblique"), lower case: styles with the same rest differ only in boldness and slant.
QStringList styleRest(const QString &style) {
    static const QStringList plain = {QStringLiteral("bold"),    QStringLiteral("italic"),
                                      QStringLiteral("oblique"), QStringLiteral("regular"),
                                      QStringLiteral("book"),    QStringLiteral("normal"),
                                      QStringLiteral("roman")};
    QStringList rest;
    for (const QString &word : style.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!plain.contains(word))
            rest << word;
    return rest;
}

} // namespace

bool styleIsItalic(const QString &family, const QString &style) {
    return QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

bool styleIsBold(const QString &family, const QString &style) {
    return styleWeight(family, style) >= QFont::DemiBold;
}

QString siblingStyle(const QString &family, const QString &style, bool bold, bool italic) {
    const QStringList rest = styleRest(style);
    QString best;
    int bestScore = 0;
    for (const QString &candidate : QFontDatabase::styles(family)) {
        if (styleIsBold(family, candidate) != bold || styleIsItalic(family, candidate) != italic)
            continue;
        const QStringList words = styleRest(candidate);
        const int score =
            (words == rest     ? 0
             : words.isEmpty() ? 1000
                               : 2000) +
            std::abs(styleWeight(family, candidate) - (bold ? QFont::Bold : QFont::Normal));
        if (best.isEmpty() || score < bestScore) {
            best = candidate;
            bestScore = score;
        }
    }
    return best;
}

void applyStyle(TFont &font, const QString &style) {
    const std::string name = style.toStdString();
    if (!font.FontFile.empty()) {
        try {
            const FontFace face =
                ChooseFace(FacesInFile(font.FontFile), font.Name(), name,
                           font.Style.Contains(fsBold), font.Style.Contains(fsItalic));
            font.FaceIndex = face.Index;
            font.StyleName.clear();
            return;
        } catch (const GraphicsError &) {
            // The file has no such style: the installed family's is drawn.
            font.FontFile.clear();
            font.FaceIndex = 0;
        }
    }
    font.StyleName.clear();
    try {
        if (sameFace(QString::fromStdString(DrawnFace(font).Style), style))
            return;
    } catch (const GraphicsError &) {
        return; // nothing draws the family: no style of it either
    }
    for (const std::string &installed : InstalledStyles(font.Name()))
        if (sameFace(QString::fromStdString(installed), style))
            font.StyleName = installed;
}

void chooseFileFace(TFont &font) {
    try {
        font.FaceIndex = ChooseFace(FacesInFile(font.FontFile), font.Name(), std::string(),
                                    font.Style.Contains(fsBold), font.Style.Contains(fsItalic))
                             .Index;
    } catch (const GraphicsError &) {
        // A file gone or changed since it was opened keeps its face number.
    }
}
