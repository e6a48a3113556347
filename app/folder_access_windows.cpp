#include "app/folder_access.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

bool FolderIsWritable(const QString &folder) {
    // QFileInfo::isWritable reads only the read-only attribute here, which means nothing on a
    // folder, and not the folder's access list: a folder such as "Program Files" may look
    // writable to a user who cannot write there. Making a file there (removed at once) is the
    // answer that holds.
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".glyphorn-write-test-XXXXXX")));
    return probe.open();
}
