// Which installed face really draws a font: the platform substitutes a face it does not have.
#pragma once

#include "font.h"

#include <QString>

struct FaceInUse {
    QString family; // the family really drawn
    QString style;  // its style name ("Bold", "Book"...)
    // True when the family drawn is not the one the font names (compared ignoring case).
    bool substituted = false;
};

// Returns the face that draws font at its pixel size and style.
FaceInUse FaceDrawnFor(const TFont &font);
