#include "save_dialog.h"

#include <QFileDialog>

bool TSaveDialog::Execute(QWidget *parent) {
    QFileDialog dialog(parent, QStringLiteral("Save GD-Font"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("GD Font (*.gdf)"));
    dialog.setDefaultSuffix(QStringLiteral("gdf"));
    // Our own dialog everywhere, and an existing file is replaced without a question.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}
