#include "ui/win32/prior_instance.h"

#include "app/running_copy.h"

namespace ui {

namespace {

// Marks a WM_COPYDATA as a request line or an answer line between copies.
constexpr ULONG_PTR kRequestData = 0x51565251; // "QVRQ"
constexpr ULONG_PTR kAnswerData = 0x51564157;  // "QVAW"
constexpr UINT kWaitMilliseconds = 2000;

void RestoreIfMinimised(HWND window) {
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
}

bool Send(HWND to, HWND from, ULONG_PTR kind, const std::string& line) {
    COPYDATASTRUCT data{kind, DWORD(line.size()), const_cast<char*>(line.data())};
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(to, WM_COPYDATA, WPARAM(from), LPARAM(&data), SMTO_ABORTIFHUNG,
                               kWaitMilliseconds, &result) != 0;
}

// A line without its newline.
std::string LineOf(const COPYDATASTRUCT& data) {
    std::string line(static_cast<const char*>(data.lpData), data.cbData);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

} // namespace

PriorInstance::PriorInstance(HWND applicationWindow)
    : m_applicationWindow(applicationWindow) {}

bool PriorInstance::Listen(const std::string&, Answerer answer) {
    m_answer = std::move(answer);
    return true;
}

void PriorInstance::StopListening() {
    m_answer = {};
}

std::optional<std::string> PriorInstance::Ask(const std::string&,
                                              const instance::PriorRequest& request) {
    // This copy's own application window must not be the one found.
    SetWindowTextA(m_applicationWindow, "");
    HWND prior = FindWindowA(kApplicationClass, app::kApplicationTitle);
    if (!prior)
        return std::nullopt;
    if (request.kind == instance::PriorRequest::Kind::Activate) {
        HWND last = GetLastActivePopup(prior);
        RestoreIfMinimised(prior);
        BringWindowToTop(prior);
        if (last) {
            // A window hidden in the tray stays hidden: only a minimised one is restored.
            RestoreIfMinimised(last);
            BringWindowToTop(last);
            SetForegroundWindow(last);
        }
        return "ok";
    }
    // What the first copy shows may take the foreground that this copy was given.
    DWORD process = 0;
    GetWindowThreadProcessId(prior, &process);
    AllowSetForegroundWindow(process);
    m_reply.reset();
    if (!Send(prior, m_applicationWindow, kRequestData, instance::EncodeRequest(request)))
        return std::nullopt;
    return m_reply;
}

bool PriorInstance::CopyData(HWND sender, const COPYDATASTRUCT& data) {
    if (data.cbData > instance::kMaxRequestLine + 1 || (data.cbData > 0 && !data.lpData))
        return false;
    if (data.dwData == kAnswerData) {
        m_reply = LineOf(data);
        return true;
    }
    if (data.dwData != kRequestData || !m_answer || !IsWindow(sender))
        return false;
    Send(sender, m_applicationWindow, kAnswerData, m_answer(LineOf(data)));
    return true;
}

} // namespace ui
