#include "ui/win32/dialogs.h"

#include "ui/win32/resource_ids.h"
#include "ui/win32/text.h"

#include <commdlg.h>

namespace ui {

namespace {

constexpr const char* kTitle = "Quorvel";
constexpr int kPromptLimit = 255;

int Box(const std::string& text, const char* caption, UINT style) {
    HWND owner = AskingWindow();
    return MessageBoxA(owner, text.c_str(), caption,
                       style | (owner ? MB_APPLMODAL : MB_TASKMODAL) | MB_SETFOREGROUND);
}

struct Prompt {
    const std::string& caption;
    const std::string& prompt;
    const std::string& text;
    std::string edited;
};

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        prompt = reinterpret_cast<Prompt*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, prompt->caption.c_str());
        SetDlgItemTextA(dialog, IDC_PROMPT_TEXT, prompt->prompt.c_str());
        HWND edit = GetDlgItem(dialog, IDC_PROMPT_EDIT);
        SendMessageA(edit, EM_LIMITTEXT, kPromptLimit, 0);
        SetWindowTextA(edit, prompt->text.c_str());
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SetFocus(edit);
        SetForegroundWindow(dialog);
        return FALSE; // the focus is set
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            prompt->edited = WindowText(GetDlgItem(dialog, IDC_PROMPT_EDIT));
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

} // namespace

bool CanTakeFocus(HWND window) {
    return window && IsWindowVisible(window) && IsWindowEnabled(window);
}

void BringToFront(HWND window) {
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    BringWindowToTop(window);
    SetForegroundWindow(window);
}

HWND AskingWindow() {
    HWND active = GetActiveWindow();
    if (!active || CanTakeFocus(active))
        return active;
    HWND owner = GetWindow(active, GW_OWNER);
    HWND popup = GetLastActivePopup(owner ? owner : active);
    return CanTakeFocus(popup) ? popup : nullptr;
}

void ShowPlainMessage(const std::string& text) {
    Box(text, kTitle, MB_OK);
}

void ShowErrorBox(const std::string& text) {
    Box(text, kTitle, MB_OK | MB_ICONERROR);
}

void ShowWarningBox(const std::string& title, const std::string& text) {
    Box(text, title.c_str(), MB_OK | MB_ICONWARNING);
}

bool ConfirmBox(const std::string& text) {
    return Box(text, "Confirm", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES;
}

std::string InputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultText) {
    Prompt state{caption, prompt, defaultText, {}};
    const INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_PROMPT),
                                           AskingWindow(), PromptProc, LPARAM(&state));
    return result == IDOK ? state.edited : defaultText;
}

std::optional<std::string> ChoosePuttyFile(const std::string& title,
                                           const std::string& defaultName) {
    // MAX_PATH holds the longest name the chooser may give: 259 characters.
    char file[MAX_PATH] = {};
    const DWORD found = SearchPathA(nullptr, "putty.exe", nullptr, MAX_PATH, file, nullptr);
    if (found == 0 || found >= MAX_PATH)
        lstrcpynA(file, defaultName.c_str(), MAX_PATH);
    OPENFILENAMEA chooser{};
    chooser.lStructSize = sizeof chooser;
    chooser.hwndOwner = AskingWindow();
    chooser.lpstrFile = file;
    chooser.nMaxFile = MAX_PATH;
    chooser.lpstrTitle = title.c_str();
    chooser.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    // comdlg32 is loaded from System32 when the chooser is first needed rather than with the
    // program: it and the printing libraries it pulls in cost every start under Wine.
    static const HMODULE comdlg32 =
        LoadLibraryExA("comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const auto getOpenFileName =
        comdlg32 ? reinterpret_cast<decltype(&GetOpenFileNameA)>(
                       reinterpret_cast<void*>(GetProcAddress(comdlg32, "GetOpenFileNameA")))
                 : nullptr;
    if (!getOpenFileName || !getOpenFileName(&chooser))
        return std::nullopt;
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(file, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return std::string(file);
    return std::string(full, length);
}

} // namespace ui
