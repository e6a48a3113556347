// The "Choose font" dialog: face, size, style, effects, colour and script of the selected font.
#pragma once

#include "graphics/font.h"

#include <QString>

class QWidget;

class TFontDialog {
public:
    // The selected font; the dialog starts from it and a confirmed choice is applied to it.
    TFont Font;

    // Runs the dialog. On confirmation the font takes what the user changed: the face only when
    // another one was picked (ignoring case; an untouched dialog keeps the name, even of a face
    // drawn by a substitute, and another face is an installed one, no longer a font file's), the
    // size only when another was chosen, the style left in the dialog (bold and italic are
    // offered for every face; a style picked from the face's list is drawn as that face: the
    // font file's face of that style, else the family's style by name), the colour only when one
    // was picked from the colour list, the charset only when the face changed or a script or a
    // writing system was picked. Returns false, changing nothing, when the user cancels.
    bool Execute(QWidget *parent);
};
