#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace ui {

// The whole program for its arguments (after the program's name): the two windows, the
// tray and the message loop until the program ends. Returns the exit code: 1, with a
// line on stderr, when the windows cannot be made (no display).
int RunProgram(HINSTANCE instance, const std::vector<std::string>& arguments);

} // namespace ui
