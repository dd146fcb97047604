// What the tests that drive quorvel.exe under Wine need to see from the Windows side, run
// in the same Wine prefix (so under the same user's keys and on the same desktop):
//
//   probe protect SECRET     prints the stored form of SECRET, as the program stores it
//   probe unprotect STORED   prints the secret, or fails when it cannot be turned back
//   probe texts TITLE        prints the text of each control of the dialog box titled
//                            TITLE (a message box's text and buttons), one a line
//   probe foreground -       prints the title of the foreground window, the one that
//                            gets the keys (X has no say in it, see wine_desktop.py)
//   probe owner TITLE        prints the title of the owner of the window titled TITLE
//   probe entries TITLE ID   prints how many entries the combo box ID of the window titled
//                            TITLE holds in its list

#include "platform/protect.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

namespace {

BOOL CALLBACK PrintText(HWND control, LPARAM) {
    char text[1024];
    if (GetWindowTextA(control, text, sizeof text) > 0)
        std::printf("%s\n", text);
    return TRUE;
}

std::string Title(HWND window) {
    char title[256] = "";
    if (window)
        GetWindowTextA(window, title, sizeof title);
    return title;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4)
        return 2;
    if (std::strcmp(argv[1], "protect") == 0) {
        std::fputs(platform::Protect(argv[2]).c_str(), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "unprotect") == 0) {
        const auto secret = platform::Unprotect(argv[2]);
        if (!secret)
            return 1;
        std::fputs(secret->c_str(), stdout);
        return 0;
    }
    if (std::strcmp(argv[1], "texts") == 0) {
        // "#32770" is the class of dialog boxes, message boxes included.
        HWND box = FindWindowA("#32770", argv[2]);
        if (!box)
            return 1;
        EnumChildWindows(box, PrintText, 0);
        return 0;
    }
    if (std::strcmp(argv[1], "foreground") == 0) {
        std::fputs(Title(GetForegroundWindow()).c_str(), stdout);
        return 0;
    }
    HWND window = FindWindowA(nullptr, argv[2]);
    if (!window)
        return 1;
    if (std::strcmp(argv[1], "entries") == 0 && argc == 4) {
        std::printf("%d",
                    int(SendMessageA(GetDlgItem(window, std::atoi(argv[3])), CB_GETCOUNT, 0, 0)));
        return 0;
    }
    if (std::strcmp(argv[1], "owner") == 0) {
        std::fputs(Title(GetWindow(window, GW_OWNER)).c_str(), stdout);
        return 0;
    }
    return 2;
}
