#include "ui/win32/console.h"

#include <cstdio>
#include <windows.h>

namespace ui {

namespace {

bool g_attached = false;

bool LeadsSomewhere(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void AttachParentConsole() {
    const bool out = LeadsSomewhere(STD_OUTPUT_HANDLE);
    const bool err = LeadsSomewhere(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    g_attached = true;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}

void DetachConsole() {
    if (!g_attached)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    FreeConsole();
    g_attached = false;
}

} // namespace ui
