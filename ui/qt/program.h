#pragma once

#include <functional>

class QWidget;

namespace ui {

// The whole program for its command line, with this face's windows (app::RunProgram()).
// Returns the exit code. `started`, when given, is called with the main window just
// before the event loop runs.
int RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& started = {});

} // namespace ui
