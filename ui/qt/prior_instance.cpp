#include "ui/qt/prior_instance.h"

#include "platform/socket_path.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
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
bool AddressOf(const QByteArray& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const std::string usable = platform::SocketAddressPath(path.toStdString());
    if (usable.empty() || usable.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, usable.data(), usable.size());
    return true;
}

// Sends all of `bytes`, waiting at most kWaitSeconds for room on a connection whose
// reader lags; false when the connection is gone or stays full.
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

// One client's connection, read as it comes; each whole line is answered at once.
class Connection : public QObject {
public:
    Connection(int fd, const PriorInstanceServer::Handler& handler, QObject* parent)
        : QObject(parent)
        , m_fd(fd)
        , m_handler(handler)
        , m_readable(fd, QSocketNotifier::Read, this) {
        connect(&m_readable, &QSocketNotifier::activated, this, &Connection::Read);
    }
    ~Connection() override { close(m_fd); }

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
                Drop();
                return;
            }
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
            if (!SendAll(m_fd, m_handler(line)))
                return false;
        }
        if (m_pending.size() > instance::kMaxRequestLine) {
            SendAll(m_fd, instance::ErrorAnswer("request too long"));
            return false;
        }
        return true;
    }

    void Drop() {
        m_readable.setEnabled(false);
        deleteLater();
    }

    int m_fd;
    const PriorInstanceServer::Handler& m_handler;
    QSocketNotifier m_readable;
    std::string m_pending;
};

} // namespace

PriorInstanceServer::PriorInstanceServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler)) {}

PriorInstanceServer::~PriorInstanceServer() {
    if (m_listening < 0)
        return;
    close(m_listening);
    unlink(m_socketPath.constData());
}

bool PriorInstanceServer::Listen(const QString& socketPath) {
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address;
    if (m_listening >= 0 || !AddressOf(path, address))
        return false;
    // A copy that crashed leaves its socket file behind, and bind would refuse the
    // path; the caller's claim proves no live copy is answering there. A symbolic link
    // there goes as a link: unlink never follows one.
    unlink(path.constData());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 50) != 0) {
        close(fd);
        return false;
    }
    m_listening = fd;
    m_socketPath = path;
    m_incoming = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_incoming, &QSocketNotifier::activated, this, &PriorInstanceServer::Accept);
    return true;
}

void PriorInstanceServer::Accept() {
    for (;;) {
        const int fd = accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            new Connection(fd, m_handler, this);
        else if (errno != EINTR)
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

std::optional<std::string> AskPriorInstance(const QString& socketPath,
                                            const instance::PriorRequest& request) {
    sockaddr_un address;
    if (!AddressOf(QFile::encodeName(socketPath), address))
        return std::nullopt;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // Each wait, the connection's included, ends after kWaitSeconds.
    const timeval wait{kWaitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::optional<std::string> answer;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        SendAll(fd, instance::EncodeRequest(request))) {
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
    return m_server->Listen(QFile::decodeName(QByteArray::fromStdString(meetingPlace)));
}

void SocketTransport::StopListening() {
    m_server.reset();
}

std::optional<std::string> SocketTransport::Ask(const std::string& meetingPlace,
                                                const instance::PriorRequest& request) {
    return AskPriorInstance(QFile::decodeName(QByteArray::fromStdString(meetingPlace)), request);
}

} // namespace ui
