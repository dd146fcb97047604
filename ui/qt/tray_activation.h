#pragma once

#include <QSystemTrayIcon>

#include <functional>

namespace ui {

// How the desktop shows a QSystemTrayIcon. Qt makes it a StatusNotifierItem on the
// session bus when, as the icon is created, the bus's org.kde.StatusNotifierWatcher says
// a host is registered (KDE, GNOME's AppIndicator extension); otherwise an XEmbed icon
// in an X11 tray. Qt asks once per process and keeps that answer.
enum class TrayHost { XEmbed, StatusNotifier };

// Asks the session bus what Qt asks when it creates its tray icon.
TrayHost DetectTrayHost();

// Whether an activation of the tray icon shows the window. A StatusNotifierItem host
// reports a click as Trigger and never sends a double-click, so there the click shows it;
// in an XEmbed tray only a double-click does, and a single click does nothing.
bool ActivationShowsWindow(TrayHost host, QSystemTrayIcon::ActivationReason reason);

// Calls `show` on each activation of `icon` that shows the window on this desktop. Call
// it right after creating the icon, when Qt has just made the same choice.
void ConnectTrayActivation(QSystemTrayIcon* icon, std::function<void()> show);

} // namespace ui
