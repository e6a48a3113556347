#include "save_dialog.h"

#include <QFileDialog>

bool TSaveDialog::Execute(QWidget *parent) {
    QFileDialog dialog(parent, QStringLiteral("Save GD-Font"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("GD Font (*.gdf)"));
    dialog.setDefaultSuffix(QStringLiteral("gdf"));
    // Our own dialog everywhere. Whether a file would be replaced is asked by the caller, about
    // the name really written.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}
