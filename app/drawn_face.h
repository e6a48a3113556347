// Which face really draws a font: a family that is not installed is drawn by a substitute.
#pragma once

#include "graphics/font.h"

#include <QString>

struct FaceInUse {
    QString family; // the family really drawn
    QString style;  // its style name ("Bold", "Book"...), noting bold or italic drawn synthetically
    // True when the family drawn is not the one the font names (compared ignoring case).
    bool substituted = false;
};

// Returns the face that draws font at its pixel size and style.
FaceInUse FaceDrawnFor(const TFont &font);
