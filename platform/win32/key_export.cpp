// The registry editor's own export, waited for so that its result can be told, with the
// program's windows served meanwhile.

#include "platform/key_export.h"

#include <optional>
#include <string>
#include <windows.h>

#include <shellapi.h>

namespace platform {

namespace {

std::optional<FILETIME> LastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data.ftLastWriteTime;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The editor may show a window of its own and wait for the user; meanwhile the program's
// windows are served, as a modal loop serves them.
void WaitServingMessages(HANDLE process) {
    while (MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The program is ending: it waits no more than the editor needs, and its
                // own message loop ends once this returns.
                WaitForSingleObject(process, INFINITE);
                PostQuitMessage(int(message.wParam));
                return;
            }
            if (CallMsgFilterA(&message, MSGF_USER))
                continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

std::string RegistryEditor() {
    char directory[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::string(directory, length) + "\\regedit.exe";
}

} // namespace

KeyExport ExportKey(const std::string& path, const std::string& keyPath) {
    KeyExport result;
    const std::optional<FILETIME> before = LastWriteTime(path);
    // A path with a blank in it would be cut in two by the editor's argument rules.
    const std::string file =
        path.find_first_of(" \t") == std::string::npos ? path : '"' + path + '"';
    // No trailing backslash after the key: Wine's editor then doubles the backslash in
    // every key path it writes; Windows' accepts the key either way.
    const std::string parameters = "/E " + file + " HKEY_CURRENT_USER" + keyPath;

    const std::string editor = RegistryEditor();
    if (editor.empty())
        return result;

    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = editor.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = "";
    info.nShow = SW_SHOW;
    if (!ShellExecuteExA(&info) || !info.hProcess)
        return result;
    WaitServingMessages(info.hProcess);
    CloseHandle(info.hProcess);

    const std::optional<FILETIME> after = LastWriteTime(path);
    result.written = after && (!before || !SameTime(*before, *after));
    return result;
}

} // namespace platform
