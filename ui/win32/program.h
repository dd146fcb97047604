#pragma once

#include <string>
#include <vector>
#include <windows.h>

namespace ui {

// The whole program for its arguments (after the program's name), with this face's
// windows (app::RunProgram()), named `program` in its usage text. Returns the exit code:
// 1, with a line on stderr, when the windows cannot be made (no display).
int RunProgram(HINSTANCE instance, const std::string& program,
               const std::vector<std::string>& arguments);

} // namespace ui
