#include "app/user_settings_file.h"

#include "settings/settings_location.h"

#include <QFile>

UserSettingsPlace UserSettingsFileOfUser() {
    const UserSettingsFile file = UserSettingsFileOfProcess();
    return {QFile::decodeName(QByteArray::fromStdString(file.Path)),
            QString::fromStdString(file.WhyNone)};
}
