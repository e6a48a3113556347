#include "app/save_dialog.h"

#include <QFileDialog>

namespace {

const char kGdFilter[] = "GD Font (*.gdf)";
const char kCFilter[] = "C source for libgd (*.c)";

} // namespace

bool TSaveDialog::Execute(QWidget *parent) {
    QFileDialog dialog(parent, QStringLiteral("Save GD-Font"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QLatin1String(kGdFilter), QLatin1String(kCFilter)});
    dialog.setDefaultSuffix(QStringLiteral("gdf"));
    // A name typed without an extension gets the chosen filter's.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
            dialog.setDefaultSuffix(filter == QLatin1String(kCFilter) ? QStringLiteral("c")
                                                                      : QStringLiteral("gdf"));
        });
    // Our own dialog everywhere. Whether a file would be replaced is asked by the caller, about
    // the name really written.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (!InitialDir.isEmpty())
        dialog.setDirectory(InitialDir);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    CSource = dialog.selectedNameFilter() == QLatin1String(kCFilter) ||
              FileName.endsWith(QLatin1String(".c"), Qt::CaseInsensitive);
    return true;
}
