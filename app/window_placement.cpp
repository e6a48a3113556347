#include "window_placement.h"

#include <algorithm>

namespace {

// Returns the start of a span of length size on [low, low + room): start itself where the span
// fits there, otherwise the nearest start that fits, or low when the span is longer than room.
// Computed in 64 bits, so no stored value wraps around.
int fitSpan(std::int64_t start, std::int64_t size, std::int64_t low, std::int64_t room) {
    const std::int64_t high = low + std::max<std::int64_t>(0, room - size);
    return static_cast<int>(std::clamp(start, low, high));
}

} // namespace

QRect FitOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QRect &available, const QSize &minimum) {
    const int w = std::max(minimum.width(), std::min(width, available.width()));
    const int h = std::max(minimum.height(), std::min(height, available.height()));
    return QRect(fitSpan(left, w, available.x(), available.width()),
                 fitSpan(top, h, available.y(), available.height()), w, h);
}
