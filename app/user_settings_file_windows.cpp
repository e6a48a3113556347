#include "app/user_settings_file.h"

#include <QStandardPaths>

UserSettingsPlace UserSettingsFileOfUser() {
    // The roaming application data folder (%APPDATA%\Glyphorn), which every Windows account has
    // and which follows the user from machine to machine.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return {QString(), QStringLiteral("Settings are not kept: no folder for settings")};
    return {folder + QStringLiteral("/settings.ini"), QString()};
}
