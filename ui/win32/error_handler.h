#pragma once

#include <exception>
#include <utility>

namespace ui {

// The application's default error handler: a message box captioned "Quorvel" with the
// error icon and one OK button, showing app::DefaultErrorText() of the error's message.
void ShowDefaultError(const std::exception& error);

namespace detail {
inline int handlersAtWork = 0;
} // namespace detail

// How many handlers run now, one inside another: more than one while a handler waits in a
// box, a prompt, a menu or the chooser, whose own loop runs the next. Every handler runs
// through Guarded(), a message sent by another process (which comes inside GetMessageA
// itself) as much as one the loop dispatches.
inline int HandlersAtWork() {
    return detail::handlersAtWork;
}

// Runs one handler. An error it raises stops it and is shown by the default error
// handler; none ever leaves a window procedure, which the system's frames could not
// carry it through.
template <typename Handler> void Guarded(Handler&& handler) {
    struct AtWork {
        AtWork() { ++detail::handlersAtWork; }
        ~AtWork() { --detail::handlersAtWork; }
    } atWork;
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowDefaultError(error);
    }
}

} // namespace ui
