#include "ui/qt/prior_instance.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

namespace ui {

namespace {

constexpr int kWaitMs = 2000;
const QByteArray kActivateLine = "activate\n";

void RestoreIfMinimised(QWidget* window) {
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

} // namespace

PriorInstanceServer::PriorInstanceServer(QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , m_mainWindow(mainWindow) {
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
        const auto readLines = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kActivateLine && m_mainWindow)
                    BringForward(m_mainWindow);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, readLines);
        readLines();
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

bool ActivatePriorInstance(const QString& socketPath) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    if (socket.write(kActivateLine) != kActivateLine.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

} // namespace ui
