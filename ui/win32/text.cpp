#include "ui/win32/text.h"

namespace ui {

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return {};
    std::string text(std::size_t(length) + 1, '\0');
    text.resize(std::size_t(GetWindowTextA(window, text.data(), length + 1)));
    return text;
}

std::string ComboBoxItemText(HWND comboBox, int index) {
    const LRESULT length = SendMessageA(comboBox, CB_GETLBTEXTLEN, WPARAM(index), 0);
    if (length == CB_ERR)
        return {};
    std::string text(std::size_t(length) + 1, '\0');
    const LRESULT copied = SendMessageA(comboBox, CB_GETLBTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(copied == CB_ERR ? 0 : std::size_t(copied));
    return text;
}

} // namespace ui
