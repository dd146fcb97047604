#include "platform/settings_path.h"

#include <windows.h>

namespace platform {

std::string ExecutablePath() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

// Every copy keeps its settings beside itself, as the program always has on Windows.
std::string SettingsFilePath(const std::string& fileName) {
    const std::string executable = ExecutablePath();
    return executable.substr(0, executable.find_last_of("\\/") + 1) + fileName;
}

} // namespace platform
