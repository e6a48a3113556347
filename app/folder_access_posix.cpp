#include "app/folder_access.h"

#include <QFile>

#include <unistd.h>

bool FolderIsWritable(const QString &folder) {
    // access() asks with the real user's rights, as the program's own writes will be made.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
