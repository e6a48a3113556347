#include "app/user_settings_file.h"

#include <QStandardPaths>

UserSettingsPlace UserSettingsFileOfUser() {
    // The roaming application data folder; every Windows account has one.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        return {QString(), QStringLiteral("Settings are not kept: no folder for settings")};
    return {folder + QStringLiteral("/settings.ini"), QString()};
}
