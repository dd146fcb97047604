#include "ui/win32/program.h"

#include <cstdlib>
#include <cstring>

// The arguments as the C runtime splits the command line, in the ANSI code page's bytes;
// the program is named as it was started, less the directory.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const char* program = __argc > 0 ? __argv[0] : "quorvel.exe";
    for (const char* p = program; *p; ++p)
        if (*p == '\\' || *p == '/')
            program = p + 1;
    return ui::RunProgram(instance, program, std::vector<std::string>(__argv + 1, __argv + __argc));
}
