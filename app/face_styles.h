// The styles of a font family as the font dialog shows and applies them: the style it starts on,
// which styles count as bold or italic, the sibling a Bold or Italic box moves to, and making a
// picked style the face drawn.
#pragma once

#include "graphics/font.h"

#include <QFont>
#include <QString>

// Returns true when a and b name the same face, letter case aside.
bool sameFace(const QString &a, const QString &b);

// Returns font as the dialog's chooser starts on it: the face really drawn, in the style drawn.
QFont chooserFont(const TFont &font);

// Returns true when style, a style of family, counts as bold: semi-bold or heavier, as the drawing
// services count a face's own weight, so that a Medium style is drawn as itself and not
// emboldened on top; and when it slants (italic or oblique).
bool styleIsBold(const QString &family, const QString &style);
bool styleIsItalic(const QString &family, const QString &style);

// Returns the style of family that is bold and italic as asked and otherwise nearest to style:
// the same width and other words first, then a plain style, then the weight nearest to regular
// or bold. An empty string when the family has no style that is bold and italic as asked.
QString siblingStyle(const QString &family, const QString &style, bool bold, bool italic);

// Makes style, picked in the chooser, the face font draws: the style of the font file's family
// when it has one (its face index then says it), otherwise the installed family's style by
// name. A style that bold and italic pick anyway is not named, so such a font stays a plain
// family with its flags.
void applyStyle(TFont &font, const QString &style);

// Makes the face of font's file that is nearest to its bold and italic the one drawn: a
// collection's Bold font, a variable font's Bold instance; a file of one face keeps it, and the
// flags add what it lacks.
void chooseFileFace(TFont &font);
