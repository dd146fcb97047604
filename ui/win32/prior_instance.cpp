#include "ui/win32/prior_instance.h"

#include "platform/settings_path.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/error_handler.h"
#include "ui/win32/text.h"

#include <stdexcept>

namespace ui {

namespace {

void RestoreIfMinimised(HWND window) {
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
}

} // namespace

PriorInstance::PriorInstance(HWND applicationWindow)
    : m_applicationWindow(applicationWindow) {}

std::string PriorInstance::Title() const {
    return WindowText(m_applicationWindow);
}

std::string PriorInstance::ExeName() const {
    return platform::ExecutablePath();
}

void PriorInstance::Terminate() {
    m_givesWay = true;
}

void PriorInstance::ShowException(const std::exception& error) {
    ShowDefaultError(error);
}

void PriorInstance::ShowWarning(const std::string& title, const std::string& text) {
    ShowWarningBox(title, text);
}

void PriorInstance::Listen(const std::string&) {}

void PriorInstance::StopListening() {}

void PriorInstance::AskPriorInstance(const std::string&) {
    const std::string title = Title();
    // This copy's own application window must not be the one found.
    SetWindowTextA(m_applicationWindow, "");
    HWND prior = FindWindowA(kApplicationClass, title.c_str());
    if (!prior)
        throw std::runtime_error("No window titled " + title);
    HWND last = GetLastActivePopup(prior);
    RestoreIfMinimised(prior);
    BringWindowToTop(prior);
    if (last) {
        // A window hidden in the tray stays hidden: only a minimised one is restored.
        RestoreIfMinimised(last);
        BringWindowToTop(last);
        SetForegroundWindow(last);
    }
}

} // namespace ui
