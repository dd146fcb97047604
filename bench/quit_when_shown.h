#pragma once

// For the start-up figures: a program that ends itself once its window and its tray icon
// are on screen, printing that moment on CLOCK_MONOTONIC (std::chrono::steady_clock),
// which the benchmark reads too, so that what the program does as it ends is not counted.
// The program itself and the bare Qt floor end the same way.

class QWidget;

namespace bench {

// Polls, from the event loop, until `window` and the tray icon are exposed.
void QuitWhenShown(QWidget& window);

} // namespace bench
