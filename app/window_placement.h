// Where the window opens and stays: centred at first, at stored bounds kept on the screen, and
// those bounds held while the window manager's frame comes.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <cstdint>
#include <optional>

class QWidget;

// Returns outer bounds for a window stored at left, top, width, height (any 32-bit values) on a
// screen whose free area is available: the size cut to that area but never below minimum, the
// position moved so that the whole window lies on the area (its top-left corner at least, when
// even the minimum does not fit).
QRect FitOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QRect &available, const QSize &minimum);

// Places one top-level window; the window calls Shown, Changed and Restore from its events.
class WindowPlacement : public QObject {
public:
    // Places window, which owns it.
    explicit WindowPlacement(QWidget &window);

    // Centres the window on its screen the first time it is shown.
    void Shown();
    // Gives the window the outer bounds stored at left, top, width, height (frame included),
    // fitted on its screen, now and again once the window manager's frame is known.
    void Restore(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
    // Keeps restored bounds while the frame may still change; called when the window moved or
    // was resized.
    void Changed();
    // Returns the outer bounds to store: the current ones, or for a minimized window those it
    // has when restored.
    QRect StoredBounds() const;

private:
    void apply();

    QWidget &window_;
    bool centred_ = false;
    std::optional<QRect> restored_; // outer bounds to keep while the frame may change
    QMargins appliedFrame_;         // the frame they were applied with
    QTimer frameWatch_;             // looks for the window manager's frame
    QElapsedTimer frameWatchClock_;
};
