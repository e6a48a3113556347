// The two kinds of error glyphorn-cli reports: a mistake in the command line and a failure of
// the requested work. The errors of the layers below (fileio::FileError and the font-file code's
// GdFontError, GraphicsError) pass through unchanged and are reported as failures are.
#pragma once

#include <stdexcept>

namespace cli {

// A mistake in the command line: reported with the usage text and exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the requested work: reported on one line with exit code 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace cli
