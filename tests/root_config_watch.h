// Undoing what a faulty program leaves at the root of the file system.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// Undoes, however a test ends, a settings folder a faulty program made at the root of the file
// system, where a process without a home would keep its settings if nothing stopped it.
class RootConfigWatch {
public:
    RootConfigWatch()
        : parentBefore_(QFileInfo::exists(kParent)), folderBefore_(QFileInfo::exists(kFolder)) {}
    ~RootConfigWatch() { undo(); }
    RootConfigWatch(const RootConfigWatch &) = delete;
    RootConfigWatch &operator=(const RootConfigWatch &) = delete;

    // Removes the folder if it is new, and returns whether it was.
    bool undo() {
        if (folderBefore_ || !QFileInfo::exists(kFolder))
            return false;
        QDir(kFolder).removeRecursively();
        if (!parentBefore_)
            QDir::root().rmdir(QStringLiteral(".config"));
        return true;
    }

private:
    inline static const QString kParent = QStringLiteral("/.config");
    inline static const QString kFolder = QStringLiteral("/.config/Glyphorn");
    bool parentBefore_, folderBefore_;
};
