#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

// How long after the window is shown or restored a frame from the window manager is waited for.
constexpr int kFrameWaitMs = 30000;
// How often the frame is looked for meanwhile.
constexpr int kFrameWatchMs = 20;
// How soon before a maximize or minimize the window system's own resize is taken for part of it.
constexpr int kRecentMs = 250;

// Returns the start of a span of length size on [low, low + room): start itself where the span
// fits there, otherwise the nearest start that fits, or low when the span is longer than room.
// Computed in 64 bits, so no stored value wraps around.
int fitSpan(std::int64_t start, std::int64_t size, std::int64_t low, std::int64_t room) {
    const std::int64_t high = low + std::max<std::int64_t>(0, room - size);
    return static_cast<int>(std::clamp(start, low, high));
}

// Returns the length of [start, start + size) within [low, low + room), or the negative gap
// between the two when they do not meet.
std::int64_t spanOverlap(std::int64_t start, std::int64_t size, std::int64_t low,
                         std::int64_t room) {
    return std::min(start + size, low + room) - std::max(start, low);
}

// Returns the window's state without the active flag.
Qt::WindowStates stateOf(const QWidget &window) {
    return window.windowState() & ~Qt::WindowActive;
}

bool isNormal(const QWidget &window) {
    return stateOf(window) == Qt::WindowNoState;
}

} // namespace

QRect FitOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QRect &available, const QSize &minimum) {
    const int w = std::max(minimum.width(), std::min(width, available.width()));
    const int h = std::max(minimum.height(), std::min(height, available.height()));
    return QRect(fitSpan(left, w, available.x(), available.width()),
                 fitSpan(top, h, available.y(), available.height()), w, h);
}

int ScreenHolding(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QList<QRect> &screens) {
    const std::int64_t w = std::max(0, width), h = std::max(0, height);
    int best = -1;
    std::int64_t bestArea = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect &screen = screens[i];
        const std::int64_t across = spanOverlap(left, w, screen.x(), screen.width());
        const std::int64_t down = spanOverlap(top, h, screen.y(), screen.height());
        if (across > 0 && down > 0) {
            if (across * down > bestArea) {
                best = i;
                bestArea = across * down;
            }
        } else if (bestArea == 0) {
            // The gap between the two, squared; a span that touches or overlaps has none. In
            // floating point: a gap across the whole integer range squared exceeds 64 bits.
            const double dx = double(std::max<std::int64_t>(0, -across));
            const double dy = double(std::max<std::int64_t>(0, -down));
            const double distance = dx * dx + dy * dy;
            if (distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
    }
    return best;
}

WindowPlacement::WindowPlacement(QWidget &window) : QObject(&window), window_(window) {
    frameWatch_.setInterval(kFrameWatchMs);
    connect(&frameWatch_, &QTimer::timeout, this, [this] { watchFrame(); });
}

void WindowPlacement::Shown() {
    if (shown_)
        return;
    shown_ = true;
    if (const QScreen *screen = window_.screen()) {
        goal_ = Goal::Centre;
        wanted_ = screen->availableGeometry();
        startFrameWatch();
        if (const std::optional<QMargins> reading = frameReading(false))
            frame_ = *reading; // where the frame is known at once, the first placing holds
        place();
    }
}

void WindowPlacement::Restore(const ::StoredBounds &stored) {
    if (const std::optional<QMargins> reading = frameReading(false); reading && !frameKnown_)
        frame_ = *reading;
    // The screen that holds the stored bounds, not the one the window opened on: on two screens
    // side by side a window left on the second comes back there. Without a stored position the
    // window is centred on the screen it opened on.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> areas;
    for (const QScreen *screen : screens)
        areas << screen->geometry();
    const QSize own = window_.size().grownBy(frame_);
    const int holding = stored.left || stored.top
                            ? ScreenHolding(stored.left.value_or(0), stored.top.value_or(0),
                                            stored.width.value_or(own.width()),
                                            stored.height.value_or(own.height()), areas)
                            : int(screens.indexOf(window_.screen()));
    wanted_ = holding >= 0 ? screens[holding]->availableGeometry()
                           : window_.geometry().marginsAdded(frame_);
    stored_ = stored;
    goal_ = Goal::Bounds;
    normal_ = storedOuter();
    startFrameWatch();
    place();
}

QRect WindowPlacement::storedOuter() const {
    // What the file lacks is the window's own: its size with the frame, a centred position.
    const QSize own = window_.size().grownBy(frame_);
    const std::int32_t w = stored_.width.value_or(own.width());
    const std::int32_t h = stored_.height.value_or(own.height());
    const auto centred = [](int low, int room, std::int32_t size) {
        return std::int32_t(low + (room - std::clamp<std::int32_t>(size, 0, room)) / 2);
    };
    return FitOnScreen(stored_.left.value_or(centred(wanted_.x(), wanted_.width(), w)),
                       stored_.top.value_or(centred(wanted_.y(), wanted_.height(), h)), w, h,
                       wanted_, window_.minimumSize().grownBy(frame_));
}

void WindowPlacement::SetOuterMinimum(const QSize &minimum, const QSize &floor) {
    outerMinimum_ = minimum;
    floor_ = floor;
    applyMinimum();
}

void WindowPlacement::applyMinimum() {
    // Until the frame is known the inside's own minimum holds, so the design size can be had.
    // A window the new minimum grows is grown by the placement, not moved by the program.
    placing_ = true;
    window_.setMinimumSize(frameKnown_ ? outerMinimum_.shrunkBy(frame_).expandedTo(floor_)
                                       : floor_);
    placing_ = false;
}

QRect WindowPlacement::NormalBounds() const {
    return normal_.isValid() ? normal_ : window_.geometry().marginsAdded(frame_);
}

void WindowPlacement::RestoreMaximized(bool maximized) {
    wantMaximized_ = maximized;
    window_.setWindowState(maximized ? Qt::WindowMaximized : Qt::WindowNoState);
}

void WindowPlacement::startFrameWatch() {
    lastReading_.reset();
    frameWatchClock_.start();
    frameWatch_.start();
}

// Returns the frame the window manager has drawn around the normal window, or nothing while it
// cannot be believed: before the window manager has taken the window, the platform may take the
// difference between the size the window asked for and the size it still has for a frame, which
// can come out negative. A reading of a window not yet mapped (mappedOnly false) may serve for a
// first placing, but only a mapped window's frame counts.
std::optional<QMargins> WindowPlacement::frameReading(bool mappedOnly) const {
    const QWindow *handle = window_.windowHandle();
    if (!handle || (mappedOnly && !handle->isExposed()) || !isNormal(window_))
        return std::nullopt;
    const QMargins frame = handle->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return std::nullopt;
    return frame;
}

void WindowPlacement::watchFrame() {
    const QWindow *handle = window_.windowHandle();
    if (!mappedSeen_ && handle && handle->isExposed()) {
        mappedSeen_ = true;
        mapped();
    }
    const std::optional<QMargins> reading = frameReading(true);
    // Two readings in a row that agree are the frame.
    if (reading && reading == lastReading_) {
        frameWatch_.stop();
        frameKnown_ = true;
        const QSize before = window_.size();
        const bool newFrame = *reading != frame_;
        frame_ = *reading;
        // The outer minimum holds from now on, which may grow the window: placed again.
        applyMinimum();
        if ((newFrame || window_.size() != before) && !movedByProgram_)
            place();
        goal_ = Goal::None;
        return;
    }
    lastReading_ = reading;
    if (frameWatchClock_.elapsed() > kFrameWaitMs) {
        frameWatch_.stop();
        goal_ = Goal::None;
    }
}

// A window manager that takes the window only after the program has placed it may put it where
// the window first asked to be and in the state it first had: the bounds and the state asked for
// since then are asked for again.
void WindowPlacement::mapped() {
    if (movedByProgram_)
        return;
    if (window_.geometry() != placed_)
        place();
    if (wantMaximized_ && *wantMaximized_ != window_.isMaximized())
        window_.setWindowState(*wantMaximized_ ? Qt::WindowMaximized : Qt::WindowNoState);
}

// Gives the window the outer bounds it waits for, reckoned with the frame known so far.
void WindowPlacement::place() {
    if (goal_ == Goal::None || !isNormal(window_))
        return;
    QRect outer = goal_ == Goal::Bounds ? storedOuter() : wanted_;
    if (goal_ == Goal::Centre) {
        const QSize size = window_.size().grownBy(frame_);
        outer = FitOnScreen(wanted_.x() + (wanted_.width() - size.width()) / 2,
                            wanted_.y() + (wanted_.height() - size.height()) / 2, size.width(),
                            size.height(), wanted_, window_.minimumSize().grownBy(frame_));
    }
    placed_ = outer.marginsRemoved(frame_);
    placing_ = true;
    window_.setGeometry(placed_);
    placing_ = false;
    normal_ = outer;
}

void WindowPlacement::Changed(bool fromWindowSystem) {
    // Moves and resizes made before the window is first shown only set its design size.
    if (!fromWindowSystem && !placing_ && shown_)
        movedByProgram_ = true;
    // Only a normal window's bounds are its normal bounds. The window manager marks a window
    // maximized before it gives it the maximized bounds, and normal before it gives back the
    // normal ones; but on a loaded machine the program can see the maximized size a moment
    // before the maximized state. Such a change, from the window system just before the state,
    // is taken back.
    const bool recent = systemChangeClock_.isValid() && systemChangeClock_.elapsed() < kRecentMs;
    if (!isNormal(window_)) {
        if (recent)
            normal_ = beforeSystemChange_;
        systemChangeClock_.invalidate();
        return;
    }
    // Back to normal after starting maximized: the frame can be known only now.
    if (!frameKnown_ && !frameWatch_.isActive())
        startFrameWatch();
    if (!fromWindowSystem) {
        systemChangeClock_.invalidate();
    } else if (!recent) {
        beforeSystemChange_ = normal_;
        systemChangeClock_.start();
    }
    normal_ = window_.geometry().marginsAdded(frame_);
}

QRect WindowPlacement::StoredBounds() const {
    const Qt::WindowStates state = stateOf(window_);
    if (state & Qt::WindowMinimized)
        return normal_.isValid() ? normal_ : window_.geometry().marginsAdded(frame_);
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        // The maximized frame is often narrower than the normal one; the window's own reckoning
        // holds it, unless that came out less than no frame.
        const QRect outer = window_.frameGeometry();
        if (outer.contains(window_.geometry()))
            return outer;
    }
    return window_.geometry().marginsAdded(frame_);
}
