// Starting PuTTY: the quick-connect box (cb_FastOpenClick), "&New Session" (pm_NewClick),
// links (OpenLink) and LaunchPutty, which builds PuTTY's command line for the rest.

#include "app/main_window.h"

#include "launch/link.h"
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
    // Only an address that started PuTTY is remembered for later runs.
    if (LaunchPutty(text, "", "", true))
        Usage().AddToHistory(text);
}

void MainWindow::pm_NewClick() {
    LaunchPutty("", "", "", false);
}

void MainWindow::OpenLink(const std::string& link) {
    const auto parsed = ParseLink(link);
    if (const auto* refusal = std::get_if<Refusal>(&parsed)) {
        m_face.ShowMessage(refusal->reason);
        return;
    }
    const LinkArguments& arguments = std::get<LinkArguments>(parsed);
    // A failed start is not reported, as for any other start of PuTTY.
    m_launch(BuildPuttyCommand(PuttyPath, arguments.arguments));
    if (arguments.passwordLeftOut)
        m_face.ShowMessage(kLinkPasswordNotice);
}

bool MainWindow::LaunchPutty(const std::string& target, const std::string& user,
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
        return false;
    }
    auto& start = std::get<platform::ProcessCommand>(command);
    // A failed start is not reported: the user sees that no PuTTY window came up.
    const bool started = m_launch(start);
    platform::SecureWipe(start.secret);
    platform::SecureWipe(start.commandLine);
    if (started && !hostMode && !target.empty()) {
        Usage().RecordOpening(target, UsageNow());
        m_frecenciesStale = true;
    }
    return started;
}

} // namespace app
