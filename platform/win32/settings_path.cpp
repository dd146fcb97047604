#include "platform/settings_path.h"

#include <cctype>
#include <shlobj.h>
#include <windows.h>

namespace platform {

namespace {

// The long form of `path` (a copy may be started through 8.3 names), lower case, with
// forward slashes turned into backslashes and one backslash at the end.
std::string Comparable(const std::string& path) {
    // The short names Windows makes hold a '~': without one there is nothing to lengthen,
    // and Wine reads every folder of the path to find that out (a millisecond at start-up).
    // A short name given by hand (fsutil, administrators only) is missed, and then only
    // the ownership rule decides, as for any folder outside Program Files.
    char buffer[MAX_PATH];
    const DWORD length =
        path.find('~') == std::string::npos ? 0 : GetLongPathNameA(path.c_str(), buffer, MAX_PATH);
    std::string text = length > 0 && length < MAX_PATH ? std::string(buffer, length) : path;
    for (char& c : text)
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.empty() || text.back() != '\\')
        text += '\\';
    return text;
}

std::string Folder(int csidl) {
    char buffer[MAX_PATH];
    return SUCCEEDED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))
               ? std::string(buffer)
               : std::string();
}

} // namespace

std::string ExecutablePath() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(buffer, length) : std::string();
}

bool IsInstalledCopy(const std::string& directory) {
    const std::string here = Comparable(directory);
    for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
        const std::string folder = Folder(csidl);
        if (!folder.empty() && here.rfind(Comparable(folder), 0) == 0)
            return true;
    }
    return false;
}

std::string UserSettingsDirectory() {
    const std::string directory = Folder(CSIDL_APPDATA | CSIDL_FLAG_CREATE) + "\\Quorvel";
    CreateDirectoryA(directory.c_str(), nullptr);
    return directory + "\\";
}

} // namespace platform
