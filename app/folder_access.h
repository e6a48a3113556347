// Whether the program may write in a folder, asked of the system the program runs on.
#pragma once

#include <QString>

// Returns true when the current user may create files in folder (an existing folder given by
// its path).
bool FolderIsWritable(const QString &folder);
