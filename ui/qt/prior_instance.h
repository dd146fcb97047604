#pragma once

#include "app/copy_transport.h"
#include "instance/prior_request.h"

#include <QObject>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace ui {

// How a later copy of the program reaches the first copy.
//
// The first copy answers at a meeting place private to the user (POSIX: a local
// socket at a full path beside its lock file), one request a line as
// instance/prior_request.h describes, each line answered as it comes. Nothing a client
// does can stall the first copy or make it hold much:
// - a line longer than instance::kMaxRequestLine is refused and its connection closed;
// - answers go out without waiting: what a client does not take is kept, and that
//   connection's further requests are read only once it has taken it;
// - at most kMaxConnections are served at once; one more is told so and closed;
// - a connection that neither sends nor takes anything for the idle time is closed;
// - when the process has no descriptor left to accept with, accepting pauses for
//   kAcceptPause instead of failing again at once.
class PriorInstanceServer : public QObject {
    Q_OBJECT
public:
    // Answers a request line (newline removed) with an answer line (newline included).
    using Handler = app::CopyTransport::Answerer;

    static constexpr int kMaxConnections = 16;
    static constexpr std::chrono::milliseconds kIdleTime{10000};
    static constexpr std::chrono::milliseconds kAcceptPause{500};

    PriorInstanceServer(Handler handler, QObject* parent,
                        std::chrono::milliseconds idleTime = kIdleTime);
    ~PriorInstanceServer() override;

    // Starts answering at `socketPath` (bytes). Any socket file or symbolic link already
    // there is removed first (a link as a link, never what it points at), so call
    // this only while holding the claim that makes this copy the first. Returns
    // whether the server listens. The socket file is removed again when the server
    // is destroyed.
    bool Listen(const std::string& socketPath);

private:
    friend class Connection;

    void Accept();

    Handler m_handler;
    std::chrono::milliseconds m_idleTime;
    int m_listening = -1;
    int m_connections = 0;
    std::string m_socketPath;
    QSocketNotifier* m_incoming = nullptr;
};

// What an "activate" request does: restores `mainWindow` if, and only if, it is
// minimised, raises it, and then raises and activates its copy's last active window:
// an open modal dialog or prompt, or else the main window. A window that is hidden
// (in the tray) stays hidden.
void BringForward(QWidget* mainWindow);

// A later copy's side: sends `request` to the copy answering at `socketPath` (bytes) and
// returns its answer line, newline removed. Waits only briefly, also for a first copy that
// is still starting to listen; nothing when that copy cannot be reached or does not answer.
// Plain sockets, no Qt: a copy hands over before any QApplication exists.
std::optional<std::string> AskPriorInstance(const std::string& socketPath,
                                            const instance::PriorRequest& request);

// The first copy's carrier on this platform: the server above at the meeting place's path.
class SocketTransport final : public app::CopyTransport {
public:
    bool Listen(const std::string& meetingPlace, Answerer answer) override;
    void StopListening() override;

private:
    std::unique_ptr<PriorInstanceServer> m_server;
};

// A later copy's: AskPriorInstance().
class SocketHandOver final : public app::HandOver {
public:
    std::optional<std::string> Ask(const std::string& meetingPlace,
                                   const instance::PriorRequest& request) override;
};

} // namespace ui
