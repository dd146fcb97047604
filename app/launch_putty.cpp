// Starting PuTTY: the quick-connect box (cb_FastOpenClick), "&New Session" (pm_NewClick)
// and LaunchPutty, the one place that builds PuTTY's command line and starts it.

#include "app/main_window.h"

#include "launch/putty_command.h"
#include "platform/error.h"
#include "platform/secure_wipe.h"
#include "sessions/session_store.h"

namespace app {

namespace {

const char* ProtocolName(Protocol protocol) {
    switch (protocol) {
    case Protocol::Raw:
        return "raw";
    case Protocol::Telnet:
        return "telnet";
    case Protocol::Rlogin:
        return "rlogin";
    case Protocol::SSH:
        return "ssh";
    case Protocol::None:
        break;
    }
    return "";
}

} // namespace

void MainWindow::cb_FastOpenClick(const std::string& text) {
    if (text.empty())
        return;
    m_face.AddToHistory(text);
    LaunchPutty(text, "", "", true);
}

void MainWindow::pm_NewClick() {
    LaunchPutty("", "", "", false);
}

void MainWindow::LaunchPutty(const std::string& target, const std::string& user,
                             const std::string& password, bool hostMode) {
    // Whether PuTTY takes the password depends on the session's protocol.
    std::string protocol;
    if (!hostMode && !password.empty()) {
        try {
            protocol = ReadSessionValue(target, "Protocol").value_or("");
        } catch (const platform::Error&) {
            // A value PuTTY cannot read as text is one it ignores: its default, SSH.
        }
    }
    PuttyCommand command = BuildPuttyCommand(PuttyPath, target, user, password, hostMode,
                                             ProtocolName(m_options.protocol), protocol);
    if (const auto* refusal = std::get_if<Refusal>(&command)) {
        m_face.ShowMessage(refusal->reason);
        return;
    }
    auto& start = std::get<platform::ProcessCommand>(command);
    // A failed start is not reported: the user sees that no PuTTY window came up.
    m_launch(start);
    platform::SecureWipe(start.secret);
    platform::SecureWipe(start.commandLine);
}

} // namespace app
