// Windows has no SIGTERM from a session: it ends programs through their windows, which close as
// the user would close them. The watch is there so the program builds the same everywhere.
#include "app/signal_close.h"

#include <utility>

SignalClose::SignalClose(std::function<void()> close, QObject *parent)
    : QObject(parent), close_(std::move(close)) {}

SignalClose::~SignalClose() = default;

void SignalClose::received() {
    close_();
}
