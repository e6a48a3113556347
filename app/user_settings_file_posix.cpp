#include "app/user_settings_file.h"

#include "settings/settings_location.h"

#include <QFile>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns true when the nearest folder on the way to path that exists belongs to another user
// than root, so that root writing there would leave that user a file they cannot replace.
bool nearestFolderIsAnotherUsers(std::string path) {
    for (;;) {
        const std::string::size_type slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return false;
        path.erase(slash == 0 ? 1 : slash);
        struct stat status = {};
        if (::stat(path.c_str(), &status) == 0)
            return status.st_uid != 0;
        if (path == "/")
            return false;
    }
}

} // namespace

UserSettingsPlace UserSettingsFileOfUser() {
    const UserSettingsFile file = UserSettingsFileOfProcess();
    // Root with a user's HOME (sudo keeping the environment) would leave that user a settings
    // file, and maybe a folder, owned by root, and every later save of theirs would fail.
    if (!file.Path.empty() && ::geteuid() == 0 && nearestFolderIsAnotherUsers(file.Path))
        return {QString(),
                QStringLiteral("Settings are not kept: the home folder is another user's")};
    return {QFile::decodeName(QByteArray::fromStdString(file.Path)),
            QString::fromStdString(file.WhyNone)};
}
