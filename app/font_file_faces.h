// A font file the window is asked to draw: its faces, or why it has none, in the user's words.
#pragma once

#include "graphics/font_face.h"

#include <QString>

#include <vector>

// Returns the faces in the font file at path (at least one). Throws std::runtime_error naming the
// file and the reason when it has none: it does not exist; it cannot be read (a pipe, a device or
// a folder is refused without being opened, so nothing waits; no permission, a loop of links);
// or it holds no font this program can read.
std::vector<FontFace> FontFileFaces(const QString &path);
