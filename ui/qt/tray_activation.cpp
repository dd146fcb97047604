#include "ui/qt/tray_activation.h"

#include <QDBusConnection>
#include <QDBusInterface>

namespace ui {

TrayHost DetectTrayHost() {
    // The very question Qt's platform theme puts: an interface built from the watcher's
    // introspection, and its property read through it.
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher,
                        QDBusConnection::sessionBus());
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool()
               ? TrayHost::StatusNotifier
               : TrayHost::XEmbed;
}

bool ActivationShowsWindow(TrayHost host, QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return true;
    case QSystemTrayIcon::Trigger:
        return host == TrayHost::StatusNotifier;
    default:
        return false;
    }
}

void ConnectTrayActivation(QSystemTrayIcon* icon, std::function<void()> show) {
    const TrayHost host = DetectTrayHost();
    QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                     [host, show = std::move(show)](QSystemTrayIcon::ActivationReason reason) {
                         if (ActivationShowsWindow(host, reason))
                             show();
                     });
}

} // namespace ui
