#pragma once

#include "app/copy_transport.h"

#include <optional>
#include <string>
#include <windows.h>

namespace ui {

// How copies of the program reach each other on Windows: through the first copy's
// application window, a hidden top-level window of the class kApplicationClass titled with
// the application title, which a later copy finds with FindWindowA.
//
// A plain request to come forward is carried out by the later copy itself, which Windows
// lets take the foreground: it restores the first copy's application window and its last
// active window if minimised and brings that window forward. Every other request travels
// as WM_COPYDATA to the first copy's application window, which answers with WM_COPYDATA
// to the asking copy's window before its SendMessage returns. A request or answer longer
// than instance::kMaxRequestLine is refused.

// The first copy's side.
class PriorInstance final : public app::CopyTransport {
public:
    static constexpr const char* kApplicationClass = "QuorvelApplication";

    // `applicationWindow` is this copy's; its procedure hands WM_COPYDATA to CopyData().
    explicit PriorInstance(HWND applicationWindow);

    // The application window is the meeting place: it exists already, and goes with the
    // program, so only the answering starts and stops here.
    bool Listen(const std::string& meetingPlace, Answerer answer) override;
    void StopListening() override;

    // A WM_COPYDATA that reached the application window from the window `sender`; returns
    // whether it was a request of another copy's (TRUE to return from the window procedure).
    bool CopyData(HWND sender, const COPYDATASTRUCT& data);

private:
    HWND m_applicationWindow;
    Answerer m_answer;
};

// A later copy's side. It has no application window of its own: the answer comes to a
// message-only window made for the request.
class CopyDataHandOver final : public app::HandOver {
public:
    // `instance` is the program's module.
    explicit CopyDataHandOver(HINSTANCE instance);

    std::optional<std::string> Ask(const std::string& meetingPlace,
                                   const instance::PriorRequest& request) override;

private:
    static LRESULT CALLBACK AnswerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE m_instance;
    // The answer to the request at hand, once it came.
    std::optional<std::string> m_reply;
};

} // namespace ui
