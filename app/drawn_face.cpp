#include "drawn_face.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>

FaceInUse FaceDrawnFor(const TFont &font) {
    QFont requested(QString::fromStdString(font.Name()));
    requested.setPixelSize(std::max(1, font.PixelSize()));
    requested.setBold(font.Style.Contains(fsBold));
    requested.setItalic(font.Style.Contains(fsItalic));
    const QFontInfo drawn(requested);
    FaceInUse face;
    face.family = drawn.family();
    face.style = drawn.styleName();
    face.substituted =
        face.family.compare(QString::fromStdString(font.Name()), Qt::CaseInsensitive) != 0;
    return face;
}
