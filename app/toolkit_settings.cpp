#include "app/toolkit_settings.h"

#include <QSettings>

void KeepNoToolkitSettings() {
    // A folder below a device file can never be made, so every such file stays unwritten, and
    // the dialogs start as the program tells them. The program's own settings are its own file.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/none"));
}
