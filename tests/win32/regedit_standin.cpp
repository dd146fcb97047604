// A stand-in for the registry editor that takes its time: "regedit /E FILE KEY" makes
// FILE.started, waits until FILE.go exists, then writes FILE (one line naming KEY). A test
// puts it where the program looks for the editor and lets it finish when it has seen
// what the program does meanwhile.

#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

namespace {

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Write(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::fputs(text.c_str(), out);
    return std::fclose(out) == 0;
}

} // namespace

// Of the Windows subsystem, as the editor is: no console window takes the foreground.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const int argc = __argc;
    char** const argv = __argv;
    if (argc != 4 || std::strcmp(argv[1], "/E") != 0)
        return 2;
    const std::string file = argv[2];
    if (!Write(file + ".started", ""))
        return 3;
    while (!Exists(file + ".go"))
        Sleep(50);
    return Write(file, std::string(argv[3]) + "\r\n") ? 0 : 4;
}
