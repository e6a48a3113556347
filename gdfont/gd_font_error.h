// The one error type of the font-file code.
#pragma once

#include <stdexcept>
#include <string>

// Raised when a font file cannot be written or read; the message names the file and the reason.
class GdFontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
