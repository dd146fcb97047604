#pragma once

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace ui {

// One system-wide shortcut bound through the desktop portal's GlobalShortcuts interface
// (org.freedesktop.portal.Desktop on the session bus): the way to a global key where no
// client may grab keys itself, as on Wayland. The desktop may let the user pick another
// trigger, or none, in place of the preferred one.
//
// The session is asked for as the object is made, in a call that waits for the portal's
// reply: the portal checks its caller through /proc on the first request only, which it
// cannot do while the process is closed to inspection (platform/harden.h), so the process
// is opened for that call alone, before any secret is read. The rest runs asynchronously
// from the event loop: the shortcut is bound to the session, and `activated` called each
// time the portal reports it. Without a session bus, a portal or its GlobalShortcuts
// interface, or when the portal refuses a step, one line on stderr tells the user to bind
// "quorvel --show" in the desktop's own keyboard settings. The session is closed with the
// object.
class PortalShortcut : public QObject {
    Q_OBJECT

public:
    struct Shortcut {
        QString id;
        QString description;
        // In the XDG shortcuts notation, e.g. "LOGO+q".
        QString preferredTrigger;
    };

    PortalShortcut(Shortcut shortcut, std::function<void()> activated, QObject* parent);
    ~PortalShortcut() override;

private slots:
    void SessionCreated(uint response, const QVariantMap& results);
    void ShortcutsBound(uint response, const QVariantMap& results);
    void Activated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                   const QVariantMap& options);

private:
    void BindShortcut();
    // Calls `method` of the portal, whose answer comes as the Response signal of the
    // request it names, and has that signal call `slot`. A blocking call returns once the
    // portal has replied, with the process open to inspection meanwhile.
    enum class Call { Blocking, Async };
    void Request(const QString& method, QVariantList arguments, const char* slot, Call how);
    // The portal's reply to a request expected at `predicted`.
    void RequestReplied(const QString& predicted, const QDBusMessage& reply);
    void StopListening();
    // Says once, on stderr, that no shortcut can be had and what to do instead.
    void ReportNoShortcut();

    Shortcut m_shortcut;
    std::function<void()> m_activated;
    QString m_requestPath;
    const char* m_requestSlot = nullptr;
    QString m_session;
    bool m_reported = false;
};

} // namespace ui
