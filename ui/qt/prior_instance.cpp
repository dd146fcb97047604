#include "ui/qt/prior_instance.h"

#include "platform/socket_path.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// Plain local sockets rather than Qt Network's: that library and the ones it pulls in
// (Kerberos, libproxy) would be loaded and relocated at every start for this alone.

namespace ui {

namespace {

constexpr int kWaitSeconds = 2;

void RestoreIfMinimised(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

// False when the path does not fit in a socket address, even in its short form.
bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string usable = platform::SocketAddressPath(path);
    if (usable.empty() || usable.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, usable.data(), usable.size());
    return true;
}

// Sends all of `bytes`, waiting at most kWaitSeconds for room on a connection whose
// reader lags; false when the connection is gone or stays full. A later copy's side only:
// the first copy never waits for a client.
bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{fd, POLLOUT, 0};
            if (poll(&room, 1, kWaitSeconds * 1000) == 1)
                continue;
        }
        return false;
    }
    return true;
}

// A connection to the socket at `address`, retried while nobody listens there yet (a first
// copy holds its claim while it builds its windows, and listens once it has them) until
// `deadline`; -1 when none could be made.
int ConnectBy(const sockaddr_un& address, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        close(fd);
        if ((error != ENOENT && error != ECONNREFUSED) ||
            std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

// One client's connection, read as it comes; each whole line is answered at once, and an
// answer the client does not take yet waits here, with the connection's reading paused.
class Connection : public QObject {
public:
    Connection(int fd, PriorInstanceServer& server)
        : QObject(&server)
        , m_fd(fd)
        , m_server(server)
        , m_readable(fd, QSocketNotifier::Read, this)
        , m_writable(fd, QSocketNotifier::Write, this) {
        ++m_server.m_connections;
        m_writable.setEnabled(false);
        connect(&m_readable, &QSocketNotifier::activated, this, &Connection::Read);
        connect(&m_writable, &QSocketNotifier::activated, this, &Connection::Write);
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, &Connection::Drop);
        m_idle.start(m_server.m_idleTime);
    }
    ~Connection() override {
        m_readable.setEnabled(false);
        m_writable.setEnabled(false);
        close(m_fd);
        --m_server.m_connections;
    }

private:
    void Read() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = recv(m_fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0 || !Take(std::string_view(chunk, std::size_t(n)))) {
                Flush();
                Drop();
                return;
            }
            m_idle.start(m_server.m_idleTime);
            if (!Flush()) {
                Drop();
                return;
            }
            if (!m_out.empty()) {
                m_readable.setEnabled(false);
                m_writable.setEnabled(true);
                return;
            }
        }
    }

    void Write() {
        if (!Flush()) {
            Drop();
        } else if (m_out.empty()) {
            m_writable.setEnabled(false);
            m_readable.setEnabled(true);
        }
    }

    // Answers the whole lines; false when the connection is to be dropped.
    bool Take(std::string_view bytes) {
        m_pending.append(bytes);
        std::size_t end;
        while ((end = m_pending.find('\n')) != std::string::npos) {
            if (end > instance::kMaxRequestLine)
                break;
            const std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            m_out += m_server.m_handler(line);
        }
        if (m_pending.size() > instance::kMaxRequestLine) {
            m_out += instance::ErrorAnswer("request too long");
            return false;
        }
        return true;
    }

    // Sends what the client takes now; false when the connection is gone.
    bool Flush() {
        while (!m_out.empty()) {
            const ssize_t n = send(m_fd, m_out.data(), m_out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                m_out.erase(0, std::size_t(n));
                m_idle.start(m_server.m_idleTime);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
        return true;
    }

    void Drop() {
        m_readable.setEnabled(false);
        m_writable.setEnabled(false);
        m_idle.stop();
        deleteLater();
    }

    int m_fd;
    PriorInstanceServer& m_server;
    QSocketNotifier m_readable;
    QSocketNotifier m_writable;
    QTimer m_idle;
    std::string m_pending;
    std::string m_out;
};

PriorInstanceServer::PriorInstanceServer(Handler handler, QObject* parent,
                                         std::chrono::milliseconds idleTime)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_idleTime(idleTime) {}

PriorInstanceServer::~PriorInstanceServer() {
    // The connections count themselves out as they go, so they go while the count is here.
    const QObjectList children = this->children();
    qDeleteAll(children);
    if (m_listening < 0)
        return;
    close(m_listening);
    unlink(m_socketPath.c_str());
}

bool PriorInstanceServer::Listen(const std::string& socketPath) {
    sockaddr_un address;
    if (m_listening >= 0 || !AddressOf(socketPath, address))
        return false;
    // A copy that crashed leaves its socket file behind, and bind would refuse the
    // path; the caller's claim proves no live copy is answering there. A symbolic link
    // there goes as a link: unlink never follows one.
    unlink(socketPath.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 50) != 0) {
        close(fd);
        return false;
    }
    m_listening = fd;
    m_socketPath = socketPath;
    m_incoming = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &PriorInstanceServer::Accept);
    return true;
}

void PriorInstanceServer::Accept() {
    for (;;) {
        const int fd = accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            if (m_connections < kMaxConnections) {
                new Connection(fd, *this);
            } else {
                const std::string full = instance::ErrorAnswer("too many connections");
                (void)!send(fd, full.data(), full.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                close(fd);
            }
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // The connection stays queued and the socket readable: accepting again at
            // once would only fail again, as fast as the loop turns.
            m_incoming->setEnabled(false);
            QTimer::singleShot(kAcceptPause, m_incoming,
                               [incoming = m_incoming] { incoming->setEnabled(true); });
        }
        return;
    }
}

void BringForward(QWidget* mainWindow) {
    // The main window stands where the Win32 program has its application window:
    // restoring it from the taskbar is what brings back a minimised program.
    if (mainWindow->isVisible()) {
        RestoreIfMinimised(mainWindow);
        mainWindow->raise();
    }
    QWidget* last = QApplication::activeModalWidget();
    if (!last)
        last = mainWindow;
    if (!last->isVisible())
        return;
    RestoreIfMinimised(last);
    last->raise();
    last->activateWindow();
}

std::optional<std::string> AskPriorInstance(const std::string& socketPath,
                                            const instance::PriorRequest& request) {
    sockaddr_un address;
    if (!AddressOf(socketPath, address))
        return std::nullopt;
    const int fd =
        ConnectBy(address, std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds));
    if (fd < 0)
        return std::nullopt;
    // Each wait for the answer ends after kWaitSeconds.
    const timeval wait{kWaitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::optional<std::string> answer;
    if (SendAll(fd, instance::EncodeRequest(request))) {
        std::string received;
        char chunk[256];
        for (;;) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            received.append(chunk, std::size_t(n));
            if (const std::size_t end = received.find('\n'); end != std::string::npos) {
                answer = received.substr(0, end);
                break;
            }
        }
    }
    close(fd);
    return answer;
}

bool SocketTransport::Listen(const std::string& meetingPlace, Answerer answer) {
    m_server = std::make_unique<PriorInstanceServer>(std::move(answer), nullptr);
    return m_server->Listen(meetingPlace);
}

void SocketTransport::StopListening() {
    m_server.reset();
}

std::optional<std::string> SocketHandOver::Ask(const std::string& meetingPlace,
                                               const instance::PriorRequest& request) {
    return AskPriorInstance(meetingPlace, request);
}

} // namespace ui
