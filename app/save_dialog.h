// The "Save GD-Font" dialog: asks for the name of the font file to write.
#pragma once

#include <QString>

class QWidget;

class TSaveDialog {
public:
    // The proposed name before Execute, the chosen one after a confirmed Execute.
    QString FileName;

    // Runs the dialog; returns true when the user confirmed a name.
    bool Execute(QWidget *parent);
};
