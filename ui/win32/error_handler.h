#pragma once

#include <exception>
#include <utility>

namespace ui {

// The application's default error handler: a message box captioned "Quorvel" with the
// error icon and one OK button, showing app::DefaultErrorText() of the error's message.
void ShowDefaultError(const std::exception& error);

// Runs one handler. An error it raises stops it and is shown by the default error
// handler; none ever leaves a window procedure, which the system's frames could not
// carry it through.
template <typename Handler> void Guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        ShowDefaultError(error);
    }
}

} // namespace ui
