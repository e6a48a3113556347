#include "app/window_placement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// How long after the window is restored a frame from the window manager is waited for.
constexpr int kFrameWaitMs = 10000;

// Returns the start of a span of length size on [low, low + room): start itself where the span
// fits there, otherwise the nearest start that fits, or low when the span is longer than room.
// Computed in 64 bits, so no stored value wraps around.
int fitSpan(std::int64_t start, std::int64_t size, std::int64_t low, std::int64_t room) {
    const std::int64_t high = low + std::max<std::int64_t>(0, room - size);
    return static_cast<int>(std::clamp(start, low, high));
}

// Returns the space the frame adds around the client area of window on each side.
QMargins frameMargins(const QWidget &window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

QRect FitOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QRect &available, const QSize &minimum) {
    const int w = std::max(minimum.width(), std::min(width, available.width()));
    const int h = std::max(minimum.height(), std::min(height, available.height()));
    return QRect(fitSpan(left, w, available.x(), available.width()),
                 fitSpan(top, h, available.y(), available.height()), w, h);
}

WindowPlacement::WindowPlacement(QWidget &window) : QObject(&window), window_(window) {
    frameWatch_.setInterval(20);
    connect(&frameWatch_, &QTimer::timeout, this, [this] { Changed(); });
}

void WindowPlacement::Shown() {
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen *screen = window_.screen()) {
        QRect frame = window_.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_.move(frame.topLeft());
    }
}

void WindowPlacement::Restore(std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
    const QRect current = window_.frameGeometry();
    const QRect available = window_.screen() ? window_.screen()->availableGeometry() : current;
    restored_ = FitOnScreen(left, top, width, height, available,
                            window_.minimumSize() + (current.size() - window_.size()));
    // A window manager's frame is known only some time after the window is mapped, and no event
    // tells when: look for it for a while and apply the bounds again once it has come.
    frameWatchClock_.start();
    frameWatch_.start();
    apply();
}

void WindowPlacement::apply() {
    appliedFrame_ = frameMargins(window_);
    window_.setGeometry(restored_->marginsRemoved(appliedFrame_));
}

void WindowPlacement::Changed() {
    if (!restored_) {
        frameWatch_.stop();
        return;
    }
    if (window_.windowState() == Qt::WindowNoState && frameMargins(window_) != appliedFrame_)
        apply();
    // Once the frame has come, or after waiting long enough for one, the bounds are the user's.
    if (!appliedFrame_.isNull() || frameWatchClock_.elapsed() > kFrameWaitMs) {
        frameWatch_.stop();
        restored_.reset();
    }
}

QRect WindowPlacement::StoredBounds() const {
    if (!window_.isMinimized())
        return window_.frameGeometry();
    return window_.normalGeometry().marginsAdded(frameMargins(window_));
}
