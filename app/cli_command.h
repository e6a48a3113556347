// The command line that writes the same file as the window: glyphorn-cli convert with the options
// the window's choices stand for, ready to paste into a shell.
#pragma once

#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <QString>

// Returns the glyphorn-cli command that writes what the window writes for font, cell and codes to
// output (a file name or path), as C source when cSource is true. Every argument that is not a
// plain word is quoted for a POSIX shell, so no name or path given can run anything.
QString EquivalentCommand(const TFont &font, const CellChoice &cell, const GdCodeRange &codes,
                          const QString &output, bool cSource = false);

// Returns text as one argument of a POSIX shell: as it is when it holds only letters, digits and
// -_./:=@%+, characters, otherwise in single quotes (a quote inside as '\'').
QString ShellQuoted(const QString &text);
