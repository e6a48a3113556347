/*
 * Answers from QFileInfo; a missing path or plain file gives false.
 */
#include "app/folder_access.h"

#include <QFileInfo>

bool FolderIsWritable(const QString &folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
