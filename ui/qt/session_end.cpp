#include "ui/qt/session_end.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace ui {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_pipe[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds more requests to end than the program can serve.
    (void)!write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd() {
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("Unable to create the pipe for signals");
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

SessionEnd::~SessionEnd() {
    for (const int signal : kSignals)
        std::signal(signal, SIG_DFL);
    close(g_pipe[0]);
    close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SessionEnd::Deliver(std::function<void()> end, QObject* owner) {
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, owner);
    // One byte at a time: while `end` waits in a box, the next signal's byte keeps the pipe
    // readable, so the box's own loop delivers it.
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [end = std::move(end)] {
        char byte;
        if (read(g_pipe[0], &byte, 1) == 1)
            end();
    });
}

} // namespace ui
