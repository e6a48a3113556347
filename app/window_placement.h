// Where the window opens and stays: centred at first, at stored bounds kept on the screen that
// holds them, and those bounds held while the window manager's frame comes.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

#include "app/window_settings.h"

#include <cstdint>
#include <optional>

class QWidget;

// Returns outer bounds for a window stored at left, top, width, height (any 32-bit values) on a
// screen whose free area is available: the size cut to that area but never below minimum, the
// position moved so that the whole window lies on the area (its top-left corner at least, when
// even the minimum does not fit).
QRect FitOnScreen(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QRect &available, const QSize &minimum);

// Returns the index in screens of the screen that holds the most of a window stored at left,
// top, width, height (any 32-bit values; a negative size counts as none), or, when none holds
// any of it, of the screen nearest to it; -1 when screens is empty.
int ScreenHolding(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                  const QList<QRect> &screens);

// Places one top-level window; the window calls Shown, Changed and Restore from its events.
class WindowPlacement : public QObject {
public:
    // Places window, which owns it.
    explicit WindowPlacement(QWidget &window);

    // Centres the window, frame included, on its screen the first time it is shown.
    void Shown();
    // Gives the window the outer bounds stored (frame included), fitted on the screen that holds
    // them, now and again once the window manager has taken the window and once its frame is
    // known; a size not stored is the window's own with its frame, a position not stored centres
    // it. The fit is made again with the frame known, so the window lies on the screen whole.
    void Restore(const StoredBounds &stored);
    // Maximizes the window or makes it normal, now and again once the window manager has taken
    // the window.
    void RestoreMaximized(bool maximized);
    // Takes note of a move, a resize or a change of the window's state; fromWindowSystem is false
    // for a move or resize the program made itself.
    void Changed(bool fromWindowSystem);
    // Returns the outer bounds to store: the current ones, or for a minimized window those it
    // has when neither minimized nor maximized.
    QRect StoredBounds() const;
    // Returns the outer bounds the window has when neither maximized nor minimized.
    QRect NormalBounds() const;
    // Keeps the window's outer size at least minimum whatever frame the window manager draws,
    // once that frame is known, and its inside at least floor.
    void SetOuterMinimum(const QSize &minimum, const QSize &floor);

private:
    enum class Goal { None, Centre, Bounds };

    void startFrameWatch();
    void watchFrame();
    void mapped();
    void place();
    std::optional<QMargins> frameReading(bool mappedOnly) const;
    // Returns the outer bounds stored_ stands for with the frame known now.
    QRect storedOuter() const;
    // Makes the inside's minimum the outer minimum less the frame known now.
    void applyMinimum();

    QWidget &window_;
    bool shown_ = false;
    Goal goal_ = Goal::None; // what is held until the frame is known
    QRect wanted_;           // the free area to centre or fit on
    ::StoredBounds stored_;  // Bounds: the bounds as stored
    QSize outerMinimum_, floor_;
    QMargins frame_; // the frame the outer bounds are reckoned with: zero until known
    bool frameKnown_ = false;
    std::optional<QMargins> lastReading_; // the previous believable frame reading
    QTimer frameWatch_;                   // looks for the window manager's frame
    QElapsedTimer frameWatchClock_;
    QRect normal_; // the outer bounds the window last had while neither maximized nor minimized
    QRect beforeSystemChange_;        // normal_ before the window system's latest burst of changes
    QElapsedTimer systemChangeClock_; // since that burst began; invalid when none is recent
    QRect placed_;                    // the client area place() last asked for
    bool placing_ = false;
    bool movedByProgram_ = false;       // the program moved or resized the window itself
    bool mappedSeen_ = false;           // the window has been mapped since it was first shown
    std::optional<bool> wantMaximized_; // the state restored, to hold once the window is mapped
};
