// Where a window with stored outer bounds may open: on the screen, whatever the file held.
#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

// Returns outer bounds for a window stored at left, top, width, height (any 32-bit values) on a
// screen whose free area is available: the size cut to that area but never below minimum, the
// position moved so that the whole window lies on the area (its top-left corner at least, when
// even the minimum does not fit).
QRect FitOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QRect &available, const QSize &minimum);
