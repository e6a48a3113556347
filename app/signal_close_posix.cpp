// The POSIX signal watch: a handler writes to a socket pair the event loop reads.
#include "app/signal_close.h"

#include "app/error_report.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Both ends of the socket pair: the handler writes to [0], the event loop reads from [1].
int gSockets[2] = {-1, -1};

// Runs in signal context: only async-signal-safe calls, and errno is kept.
void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    // The write end does not block; a full buffer already holds a pending close.
    [[maybe_unused]] const ssize_t written = ::write(gSockets[0], &byte, 1);
    errno = savedErrno;
}

// Makes fd non-blocking and closed on exec; fcntl rather than socket flags, which not every Unix
// has. Returns false and sets errno on failure.
bool setSocketFlags(int fd) {
    const int status = ::fcntl(fd, F_GETFL);
    const int descriptor = ::fcntl(fd, F_GETFD);
    return status != -1 && descriptor != -1 && ::fcntl(fd, F_SETFL, status | O_NONBLOCK) != -1 &&
           ::fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) != -1;
}

void closeSockets() {
    for (int &fd : gSockets) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void setHandler(void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

SignalClose::SignalClose(std::function<void()> close, QObject *parent)
    : QObject(parent), close_(std::move(close)) {
    if (gSockets[0] >= 0)
        throw std::logic_error("only one SignalClose may exist at a time");
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSockets) != 0 || !setSocketFlags(gSockets[0]) ||
        !setSocketFlags(gSockets[1])) {
        const int error = errno;
        closeSockets();
        throw std::runtime_error(std::string("Cannot watch for termination signals: ") +
                                 std::strerror(error));
    }
    notifier_ = new QSocketNotifier(gSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalClose::received);
    setHandler(onSignal);
}

SignalClose::~SignalClose() {
    setHandler(SIG_DFL);
    delete notifier_;
    closeSockets();
}

void SignalClose::received() {
    char buffer[64];
    while (::read(gSockets[1], buffer, sizeof buffer) > 0) {
    }
    // Nobody may be there to answer a message box: a desktop session that is ending would wait
    // for it forever.
    try {
        close_();
    } catch (const std::exception &e) {
        ReportQuietly(e.what());
        QCoreApplication::exit(1);
    }
}
