#pragma once

#include "app/copy_transport.h"

#include <optional>
#include <string>
#include <windows.h>

namespace ui {

// How copies of the program reach each other on Windows: through their application
// windows, hidden top-level windows of the class kApplicationClass titled with the
// application title, which a later copy finds with FindWindowA.
//
// A plain request to come forward is carried out by the later copy itself, which Windows
// lets take the foreground: it restores the first copy's application window and its last
// active window if minimised and brings that window forward. Every other request travels
// as WM_COPYDATA to the first copy's application window, which answers with WM_COPYDATA
// to the asking copy's window before its SendMessage returns. A request or answer longer
// than instance::kMaxRequestLine is refused.
class PriorInstance final : public app::CopyTransport {
public:
    static constexpr const char* kApplicationClass = "QuorvelApplication";

    // `applicationWindow` is this copy's; its procedure hands WM_COPYDATA to CopyData().
    explicit PriorInstance(HWND applicationWindow);

    // The application window is the meeting place: it exists already, and goes with the
    // program, so only the answering starts and stops here.
    bool Listen(const std::string& meetingPlace, Answerer answer) override;
    void StopListening() override;
    std::optional<std::string> Ask(const std::string& meetingPlace,
                                   const instance::PriorRequest& request) override;

    // A WM_COPYDATA that reached the application window from the window `sender`; returns
    // whether it was one of the copies' (TRUE to return from the window procedure).
    bool CopyData(HWND sender, const COPYDATASTRUCT& data);

private:
    HWND m_applicationWindow;
    Answerer m_answer;
    // The answer to this copy's request, once it came.
    std::optional<std::string> m_reply;
};

} // namespace ui
