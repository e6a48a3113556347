// The one error type of the font-file code.
#pragma once

#include "fileio/safe_file.h"

// Raised when GD's format refuses a font file that is read or written (a damaged file, glyphs too
// large for GD's loaders); the message names the file and the reason. It is a file error, so a
// caller that catches fileio::FileError catches every failure of the font-file code.
class GdFontError : public fileio::FileError {
public:
    using fileio::FileError::FileError;
};
