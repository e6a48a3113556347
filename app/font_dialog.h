// The "Choose font" dialog: face, size, style, effects, colour and script of the selected font.
#pragma once

#include "font.h"

#include <QString>

class QWidget;

class TFontDialog {
public:
    // The selected font; the dialog starts from it and a confirmed choice is applied to it.
    TFont Font;

    // Runs the dialog. On confirmation the font takes the chosen face and size and a style
    // rebuilt from the choice (a weight above normal counts as bold); its colour changes only if
    // one was picked from the colour list, its charset only if the face changed (ignoring case)
    // or a script was picked. Returns false, changing nothing, when the user cancels.
    bool Execute(QWidget *parent);
};
