// The one error type of the drawing services.
#pragma once

#include <stdexcept>

// Raised when a font cannot be found or read; the message names the font or file and the reason.
class GraphicsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
