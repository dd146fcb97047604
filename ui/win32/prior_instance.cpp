#include "ui/win32/prior_instance.h"

#include "app/running_copy.h"
#include "ui/win32/dialogs.h"

namespace ui {

namespace {

// Marks a WM_COPYDATA as a request line or an answer line between copies.
constexpr ULONG_PTR kRequestData = 0x51565251; // "QVRQ"
constexpr ULONG_PTR kAnswerData = 0x51564157;  // "QVAW"
constexpr DWORD kWaitMilliseconds = 2000;
constexpr const char* kAnswerClass = "QuorvelAnswer";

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

// A line without its newline; nothing for a WM_COPYDATA that cannot be one of ours.
std::optional<std::string> LineOf(const COPYDATASTRUCT& data) {
    if (data.cbData > instance::kMaxRequestLine + 1 || (data.cbData > 0 && !data.lpData))
        return std::nullopt;
    std::string line(static_cast<const char*>(data.lpData), data.cbData);
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line;
}

// The first copy's application window. A first copy holds its claim while it makes its
// windows, so one that has none yet is waited for, as briefly as an answer is.
HWND FindFirstCopy() {
    const DWORD start = GetTickCount();
    for (;;) {
        if (HWND prior = FindWindowA(PriorInstance::kApplicationClass, app::kApplicationTitle))
            return prior;
        if (GetTickCount() - start >= kWaitMilliseconds)
            return nullptr;
        Sleep(20);
    }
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

bool PriorInstance::CopyData(HWND sender, const COPYDATASTRUCT& data) {
    const std::optional<std::string> line = LineOf(data);
    if (!line || data.dwData != kRequestData || !m_answer || !IsWindow(sender))
        return false;
    Send(sender, m_applicationWindow, kAnswerData, m_answer(*line));
    return true;
}

CopyDataHandOver::CopyDataHandOver(HINSTANCE instance)
    : m_instance(instance) {}

std::optional<std::string> CopyDataHandOver::Ask(const std::string&,
                                                 const instance::PriorRequest& request) {
    HWND prior = FindFirstCopy();
    if (!prior)
        return std::nullopt;
    if (request.kind == instance::PriorRequest::Kind::Activate) {
        HWND last = GetLastActivePopup(prior);
        RestoreIfMinimised(prior);
        BringWindowToTop(prior);
        // A window hidden in the tray stays hidden: only a minimised one is restored.
        if (last)
            ui::BringToFront(last);
        return "ok";
    }
    WNDCLASSEXA answerClass{};
    answerClass.cbSize = sizeof answerClass;
    answerClass.lpfnWndProc = AnswerProc;
    answerClass.hInstance = m_instance;
    answerClass.lpszClassName = kAnswerClass;
    if (!RegisterClassExA(&answerClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return std::nullopt;
    HWND answers = CreateWindowExA(0, kAnswerClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   m_instance, nullptr);
    if (!answers)
        return std::nullopt;
    SetWindowLongPtrA(answers, GWLP_USERDATA, LONG_PTR(this));
    // What the first copy shows may take the foreground that this copy was given.
    DWORD process = 0;
    GetWindowThreadProcessId(prior, &process);
    AllowSetForegroundWindow(process);
    m_reply.reset();
    const bool sent = Send(prior, answers, kRequestData, instance::EncodeRequest(request));
    DestroyWindow(answers);
    return sent ? m_reply : std::nullopt;
}

LRESULT CALLBACK CopyDataHandOver::AnswerProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    auto* self = reinterpret_cast<CopyDataHandOver*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message != WM_COPYDATA || !self)
        return DefWindowProcA(window, message, wParam, lParam);
    const auto& data = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const std::optional<std::string> line = LineOf(data);
    if (!line || data.dwData != kAnswerData)
        return FALSE;
    self->m_reply = *line;
    return TRUE;
}

} // namespace ui
