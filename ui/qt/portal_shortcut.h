#pragma once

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
// Everything runs asynchronously from the event loop: a session is created, the
// shortcut bound to it, and `activated` called each time the portal reports it. Without a
// session bus, a portal or its GlobalShortcuts interface, or when the portal refuses a
// step, nothing happens and nothing is reported. The session is closed with the object.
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
    void CreateSession();
    void BindShortcut();
    // Calls `method` of the portal, whose answer comes as the Response signal of the
    // request it names, and has that signal call `slot`.
    void Request(const QString& method, QVariantList arguments, const char* slot);
    void StopListening();

    Shortcut m_shortcut;
    std::function<void()> m_activated;
    QString m_requestPath;
    const char* m_requestSlot = nullptr;
    QString m_session;
};

} // namespace ui
