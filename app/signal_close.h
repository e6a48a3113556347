// Turns SIGTERM and SIGINT into a normal close of the program, so it ends as if the user closed
// its window (desktop sessions end programs that way at logout).
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Watches SIGTERM and SIGINT and runs a close action in the event loop when one arrives. Where
// the system has no such signals (Windows), a session ends programs through their windows and
// the watch does nothing.
class SignalClose : public QObject {
public:
    // Installs handlers for SIGTERM and SIGINT that make the event loop run close each time one
    // of the signals arrives (an error close throws is reported on standard error and ends the
    // event loops with exit code 1); throws when the signals cannot be watched. Only one instance
    // may exist at a time.
    explicit SignalClose(std::function<void()> close, QObject *parent = nullptr);
    // Restores the default handling of both signals.
    ~SignalClose() override;

    SignalClose(const SignalClose &) = delete;
    SignalClose &operator=(const SignalClose &) = delete;

private:
    void received();

    std::function<void()> close_;
    QSocketNotifier *notifier_ = nullptr;
};

class TForm1;

// Ends the program as a close of window by the user would, but without a message box: the window
// closes quietly (see TForm1::closeQuietly), and every running event loop ends, the main one as
// well as that of an open dialog or message box, even one opened after the main loop has ended;
// the program's exit code is 1 when saving the settings failed. window may be null.
void CloseForSignal(TForm1 *window);
