// The registry editor's own export, waited for so that its result can be told.

#include "platform/key_export.h"

#include <optional>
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

    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = "regedit";
    info.lpParameters = parameters.c_str();
    info.lpDirectory = "";
    info.nShow = SW_SHOW;
    if (!ShellExecuteExA(&info) || !info.hProcess)
        return result;
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);

    const std::optional<FILETIME> after = LastWriteTime(path);
    result.written = after && (!before || !SameTime(*before, *after));
    return result;
}

} // namespace platform
