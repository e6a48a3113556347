// The "Save GD-Font" dialog: asks for the name of the font file to write, a .gdf or C source.
#pragma once

#include <QString>

class QWidget;

class TSaveDialog {
public:
    // The proposed name before Execute, the chosen one after a confirmed Execute.
    QString FileName;
    // The folder the dialog opens in (empty: the system's choice).
    QString InitialDir;
    // After a confirmed Execute: true when C source for libgd is to be written, because its
    // filter was chosen or the name ends in ".c" (in any letter case).
    bool CSource = false;

    // Runs the dialog; returns true when the user confirmed a name. It does not ask before
    // replacing a file: the name it gives back may still get an extension.
    bool Execute(QWidget *parent);
};
