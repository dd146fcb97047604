#pragma once

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace ui {

// How a later copy of the program brings the first copy forward.
//
// The first copy answers at a meeting place private to the user (POSIX: a local
// socket at a full path beside its lock file). On each "activate" line it restores
// its main window if, and only if, that window is minimised, raises it, and then
// raises and activates its last active window: an open modal dialog or prompt, or
// else the main window. A window that is hidden (in the tray) stays hidden: showing
// it is not this service's business.
class PriorInstanceServer : public QObject {
    Q_OBJECT
public:
    PriorInstanceServer(QWidget* mainWindow, QObject* parent);

    // Starts answering at `socketPath`. Any socket file or symbolic link already
    // there is removed first (a link as a link, never what it points at), so call
    // this only while holding the claim that makes this copy the first. Returns
    // whether the server listens. The socket file is removed again when the server
    // is destroyed.
    bool Listen(const QString& socketPath);

private:
    void Accept();

    QPointer<QWidget> m_mainWindow;
    QLocalServer m_server;
};

// Brings forward the window of `mainWindow`'s copy, as described above.
void BringForward(QWidget* mainWindow);

// A later copy's side: asks the copy answering at `socketPath` to come forward.
// Waits only briefly; returns whether the request was delivered.
bool ActivatePriorInstance(const QString& socketPath);

} // namespace ui
