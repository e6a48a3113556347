/*
 * Runs a modal chooser on its own copy of Font, which changes only on acceptance.
 */
#include "app/font_dialog.h"

#include "app/font_chooser.h"

bool TFontDialog::Execute(QWidget *parent) {
    FontChooser chooser(Font, parent);
    if (chooser.exec() != QDialog::Accepted)
        return false;
    chooser.applyTo(Font);
    return true;
}
