// What the tests of quorvel.exe's place in the system see from the Windows side, run under
// Wine in the suite's prefix (and in the locale of the process that starts it):
//
//   system_probe manifest EXE   prints the application manifest built into EXE
//   system_probe version EXE    prints EXE's file version, as in 0.1.8.0
//   system_probe wordcount MSI  prints the Word Count of MSI's summary information (its
//                               bit 8: installing it needs no administrator)
//   system_probe sorted FILE    prints the lines of FILE in the order a sorted list box
//                               gives them, one a line
//   system_probe list TITLE     prints the entries of the session list of the window
//                               titled TITLE, one a line
//
// Texts are bytes of the ANSI code page; nothing is printed but what was asked for.

#include "ui/win32/resource_ids.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <windows.h>

#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>

namespace {

int PrintManifest(const char* path) {
    HMODULE module =
        LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HRSRC found = module ? FindResourceA(module, MAKEINTRESOURCEA(1), RT_MANIFEST) : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (!loaded)
        return 1;
    std::fwrite(LockResource(loaded), 1, SizeofResource(module, found), stdout);
    return 0;
}

int PrintVersion(const char* path) {
    const DWORD size = GetFileVersionInfoSizeA(path, nullptr);
    std::string info(size, '\0');
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!size || !GetFileVersionInfoA(path, 0, size, info.data()) ||
        !VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length))
        return 1;
    std::printf("%u.%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS));
    return 0;
}

int PrintWordCount(const char* path) {
    MSIHANDLE summary = 0;
    if (MsiGetSummaryInformationA(0, path, 0, &summary) != ERROR_SUCCESS)
        return 1;
    UINT type = 0;
    INT wordCount = 0;
    FILETIME unused{};
    DWORD length = 0;
    const UINT read = MsiSummaryInfoGetPropertyA(summary, PID_WORDCOUNT, &type, &wordCount, &unused,
                                                 nullptr, &length);
    MsiCloseHandle(summary);
    if (read != ERROR_SUCCESS || type != VT_I4)
        return 1;
    std::printf("%d", wordCount);
    return 0;
}

// In UTF-16, which is what a list box holds and what Wine hands across processes, then in
// the ANSI code page.
void PrintEntries(HWND list) {
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring text(std::size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
        text.resize(std::size_t(SendMessageW(list, LB_GETTEXT, WPARAM(i), LPARAM(text.data()))));
        std::string bytes(text.size() * 2, '\0');
        bytes.resize(
            std::size_t(WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), bytes.data(),
                                            int(bytes.size()), nullptr, nullptr)));
        std::printf("%s\n", bytes.c_str());
    }
}

int PrintSorted(const char* path) {
    FILE* file = std::fopen(path, "rb");
    HWND list = CreateWindowExA(0, "LISTBOX", "", LBS_SORT | LBS_HASSTRINGS, 0, 0, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    if (!file || !list)
        return 1;
    char line[1024];
    while (std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = '\0';
        SendMessageA(list, LB_ADDSTRING, 0, LPARAM(line));
    }
    std::fclose(file);
    PrintEntries(list);
    return 0;
}

int PrintList(const char* title) {
    HWND window = FindWindowA(nullptr, title);
    HWND list = window ? GetDlgItem(window, IDC_LBX_SESSIONS) : nullptr;
    if (!list)
        return 1;
    PrintEntries(list);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string what = argv[1];
    if (what == "manifest")
        return PrintManifest(argv[2]);
    if (what == "version")
        return PrintVersion(argv[2]);
    if (what == "wordcount")
        return PrintWordCount(argv[2]);
    if (what == "sorted")
        return PrintSorted(argv[2]);
    if (what == "list")
        return PrintList(argv[2]);
    return 2;
}
