// Process start for Windows: WinExec with the command line as it stands.

#include "platform/process.h"

#include <windows.h>

namespace platform {

bool StartProcess(const ProcessCommand& command) {
    if (command.commandLine.find('\0') != std::string::npos)
        return false;
    // WinExec reports success with a value above 31.
    return WinExec(command.commandLine.c_str(), SW_SHOWNORMAL) > 31;
}

} // namespace platform
