#pragma once

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QDBusServiceWatcher;
class QMenu;
class QSystemTrayIcon;

namespace ui {

// The program's tray icon, made once a tray can show it.
//
// Qt settles whether its tray icons are StatusNotifierItems or XEmbed icons once per
// process and for good, when the first one is made (or QSystemTrayIcon's
// isSystemTrayAvailable() is first asked): an icon made before a panel that offers both
// is up stays an XEmbed icon for the whole run, on which a click does nothing, and one
// made where only a StatusNotifierItem host could ever show it (Wayland) never shows. So
// the QSystemTrayIcon is made
// - at once when a StatusNotifierItem host is registered with the session bus's
//   org.kde.StatusNotifierWatcher, or when an XEmbed tray is there with no watcher;
// - otherwise as soon as a host registers, or kHostWaitMs after an XEmbed tray is found
//   beside a watcher without a host or comes up later: a panel that offers both brings up
//   its tray and its watcher within moments of each other, in either order.
// Until then the tool tip is kept, and given to the icon when it is made.
class TrayIcon : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static constexpr int kHostWaitMs = 3000;

    // `show` runs on each activation that shows the window on this desktop
    // (ui::ConnectTrayActivation); `menu` is the icon's context menu.
    TrayIcon(const QIcon& icon, QMenu* menu, std::function<void()> show, QObject* parent);
    ~TrayIcon() override;

    void setToolTip(const QString& tip);
    QString toolTip() const { return m_toolTip; }
    // Qt's icon once made, null before.
    QSystemTrayIcon* icon() const { return m_icon; }

private slots:
    void HostRegistered();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override;
    // Makes the icon if the trays there now call for it; `late` when a tray or watcher has
    // just come, whose partner may still be on its way.
    void Consider(bool late);
    void Make();

    QIcon m_image;
    QMenu* m_menu;
    std::function<void()> m_show;
    QString m_toolTip;
    QSystemTrayIcon* m_icon = nullptr;
    QDBusServiceWatcher* m_watcher = nullptr;
    QTimer m_hostWait;
    bool m_filtering = false;
};

// Whether a tray of either kind is there to show an icon now, asked without Qt's own
// check, which would settle the kind of every icon the process makes (see TrayIcon).
bool TrayThere();

} // namespace ui
