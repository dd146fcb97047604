#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// Debian's xfce4-panel on the test's X server ($DISPLAY) and session bus
// ($DBUS_SESSION_BUS_ADDRESS), as a desktop runs it: one panel along the top edge holding
// the Status Tray plugin, which is both a StatusNotifierItem host (it runs the bus's
// org.kde.StatusNotifierWatcher) and an XEmbed tray. Its configuration is the test's own,
// written under $XDG_CONFIG_HOME and served by an xfconfd started for it. Ready once
// the constructor returns (the host registered), which throws std::runtime_error, with
// the panel's log, when the panel does not come up; ended with the object.
//
// A panel that comes up after the program (as a slow panel does at login) is one made
// when the test wants it, however long after the program's start.
class XfcePanel {
public:
    // `dir` takes the panel's log; `bus` is the test's connection to the same bus.
    XfcePanel(const QString& dir, const QDBusConnection& bus);
    ~XfcePanel();
    XfcePanel(const XfcePanel&) = delete;
    XfcePanel& operator=(const XfcePanel&) = delete;

    // Where the tray icon of process `pid` is: registered with the panel's watcher as a
    // StatusNotifierItem, or docked into the panel as an XEmbed window.
    enum class Place { Nowhere, StatusNotifierItem, XEmbed };
    Place PlaceOf(qint64 pid) const;

    // The panel's on-screen button for the StatusNotifierItem of `pid`, clicked with the
    // left button as a user clicks it; false when there is none to click.
    bool ClickItemOf(qint64 pid) const;

private:
    QString ItemOf(qint64 pid) const;
    void End();
    // Ends what was started and throws, with the panel's log.
    [[noreturn]] void Fail(const QString& dir, const char* what);

    QDBusConnection m_bus;
    QProcess m_xfconfd;
    QProcess m_panel;
};
