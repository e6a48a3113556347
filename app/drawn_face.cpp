#include "app/drawn_face.h"

#include "graphics/font_face.h"

FaceInUse FaceDrawnFor(const TFont &font) {
    const FontFace drawn = DrawnFace(font);
    FaceInUse face;
    face.family = QString::fromStdString(drawn.Family);
    face.style = QString::fromStdString(drawn.Style);
    // Bold or italic the face lacks is drawn by the program itself: say so beside the style.
    if (drawn.SyntheticBold && drawn.SyntheticItalic)
        face.style += QStringLiteral(", synthetic bold italic");
    else if (drawn.SyntheticBold)
        face.style += QStringLiteral(", synthetic bold");
    else if (drawn.SyntheticItalic)
        face.style += QStringLiteral(", synthetic italic");
    face.substituted = drawn.Substitute;
    return face;
}
