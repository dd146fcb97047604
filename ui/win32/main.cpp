#include "ui/win32/program.h"

#include <cstdlib>

// The arguments as the C runtime splits the command line, in the ANSI code page's bytes.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return ui::RunProgram(instance, std::vector<std::string>(__argv + 1, __argv + __argc));
}
