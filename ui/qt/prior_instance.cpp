#include "ui/qt/prior_instance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

namespace ui {

namespace {

constexpr int kWaitMs = 2000;

void RestoreIfMinimised(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

bool WriteAll(QLocalSocket& socket, const std::string& bytes) {
    if (socket.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return false;
    }
    return true;
}

} // namespace

PriorInstanceServer::PriorInstanceServer(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler)) {
    connect(&m_server, &QLocalServer::newConnection, this, &PriorInstanceServer::Accept);
}

bool PriorInstanceServer::Listen(const QString& socketPath) {
    // A copy that crashed leaves its socket file behind, and listen would refuse
    // the path; the caller's claim proves no live copy is answering there. A
    // symbolic link there goes as a link: removeServer alone would keep a dangling
    // one (its check for the file follows the link), and listen would refuse it.
    if (QFileInfo(socketPath).isSymLink())
        QFile::remove(socketPath);
    QLocalServer::removeServer(socketPath);
    return m_server.listen(socketPath);
}

void PriorInstanceServer::Accept() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Qt stops reading from the connection once this much waits unread, which
        // bounds what a client sending no newline can make this copy hold.
        socket->setReadBufferSize(qint64(instance::kMaxRequestLine) + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadLines(socket); });
        ReadLines(socket);
    }
}

void PriorInstanceServer::ReadLines(QLocalSocket* socket) {
    while (socket->state() == QLocalSocket::ConnectedState) {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > qint64(instance::kMaxRequestLine)) {
                socket->write(instance::ErrorAnswer("request too long").c_str());
                socket->disconnectFromServer();
            }
            return;
        }
        QByteArray line = socket->readLine();
        line.chop(1);
        const auto request = instance::DecodeRequest(line.toStdString());
        std::string refusal;
        if (const auto* error = std::get_if<std::string>(&request))
            refusal = *error;
        else
            refusal = m_handler(std::get<instance::PriorRequest>(request));
        const std::string answer =
            refusal.empty() ? instance::OkAnswer() : instance::ErrorAnswer(refusal);
        socket->write(answer.data(), qint64(answer.size()));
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
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kWaitMs) || !WriteAll(socket, instance::EncodeRequest(request)))
        return std::nullopt;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kWaitMs))
            return std::nullopt;
    }
    QByteArray answer = socket.readLine();
    answer.chop(1);
    socket.disconnectFromServer();
    return answer.toStdString();
}

} // namespace ui
