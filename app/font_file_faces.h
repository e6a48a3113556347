// A font file the window is asked to draw: its faces, or why it has none, in the user's words, and
// the choice among several.
#pragma once

#include "graphics/font_face.h"

#include <QString>

#include <vector>

class QWidget;

// Returns the faces in the font file at path (at least one). Throws std::runtime_error naming the
// file and the reason when it has none: it does not exist; it cannot be read (a pipe, a device or
// a folder is refused without being opened, so nothing waits; no permission, a loop of links);
// or it holds no font this program can read.
std::vector<FontFace> FontFileFaces(const QString &path);

// Returns the faces of a file to choose from: a variable font's named instances stand for it, so
// its default instance, which is one of them under another number, is left out; a face at
// several bitmap sizes is offered once.
std::vector<FontFace> OfferedFaces(const std::vector<FontFace> &faces);

// Asks which of faces (those of the file at path, more than one) to draw, starting on the one
// that regular text would pick; returns its index in faces, or -1 when the user cancels.
int AskForFace(QWidget &window, const QString &path, const std::vector<FontFace> &faces);
