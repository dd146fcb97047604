#pragma once

#include <QObject>
#include <functional>

namespace ui {

// SIGTERM, SIGHUP and SIGINT, caught from its construction to its end: the handler only
// writes a byte to a pipe, which the event loop reads once Deliver() has been called, so
// that closing the program properly (settings saved, hot key released, socket removed)
// happens where it is safe. No signal is lost or switched off meanwhile: one caught before
// the event loop runs waits for it, and each is delivered on its own, also while an earlier
// one's close waits in a box. Only one may exist at a time; the signals get their default
// action back when it goes.
class SessionEnd {
public:
    SessionEnd();
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // From now on the event loop, and any loop a box runs, calls `end` once a signal. The
    // watch on the pipe goes with `owner`, which must go before this object.
    void Deliver(std::function<void()> end, QObject* owner);
};

} // namespace ui
