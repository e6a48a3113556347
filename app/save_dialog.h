// The "Save GD-Font" dialog: asks for the name of the font file to write, a .gdf or C source.
#pragma once

#include <QString>

class QWidget;

class TSaveDialog {
public:
    // The proposed name before Execute, the chosen one after a confirmed Execute.
    QString FileName;
    // After a confirmed Execute: true when C source for libgd is to be written, because its
    // filter was chosen or the name ends in ".c" (in any letter case).
    bool CSource = false;

    // Runs the dialog; returns true when the user confirmed a name.
    bool Execute(QWidget *parent);
};
