#include "ui/qt/portal_shortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace ui {

// One entry of BindShortcuts' a(sa{sv}): the shortcut's id and its properties.
struct PortalShortcutEntry {
    QString id;
    QVariantMap properties;
};

} // namespace ui

Q_DECLARE_METATYPE(ui::PortalShortcutEntry)

namespace ui {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// A handle token, the last element of a request's or session's object path; random, so
// that two copies on one bus, or two requests of one copy, never share a path.
QString NewToken() {
    return QStringLiteral("quorvel%1").arg(QRandomGenerator::global()->generate());
}

// The path at which the portal will create the request object for `token`: the portal
// names it after the caller's unique bus name, ":1.42" becoming "1_42".
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    return kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
}

QDBusMessage PortalCall(const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(kPortalService, kPortalPath, interface, method);
}

} // namespace

PortalShortcut::PortalShortcut(Shortcut shortcut, std::function<void()> activated, QObject* parent)
    : QObject(parent)
    , m_shortcut(std::move(shortcut))
    , m_activated(std::move(activated)) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    // Reading the interface's version starts the portal if the bus knows how, and fails
    // where the portal lacks the interface: then nothing more is asked.
    QDBusMessage version =
        PortalCall(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    version.setArguments({kShortcutsInterface, QStringLiteral("version")});
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(version), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (!w->isError())
            CreateSession();
    });
}

PortalShortcut::~PortalShortcut() {
    if (m_session.isEmpty())
        return;
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        kPortalService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close")));
}

void PortalShortcut::CreateSession() {
    QDBusConnection::sessionBus().connect(
        kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    QVariantMap options{{QStringLiteral("session_handle_token"), NewToken()}};
    Request(QStringLiteral("CreateSession"), {options}, SLOT(SessionCreated(uint, QVariantMap)));
}

void PortalShortcut::SessionCreated(uint response, const QVariantMap& results) {
    StopListening();
    if (response != 0)
        return;
    // Documented as a string, though it names an object; either is taken.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    m_session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                    ? handle.value<QDBusObjectPath>().path()
                    : handle.toString();
    if (!m_session.isEmpty())
        BindShortcut();
}

void PortalShortcut::BindShortcut() {
    const QList<PortalShortcutEntry> shortcuts{
        {m_shortcut.id,
         {{QStringLiteral("description"), m_shortcut.description},
          {QStringLiteral("preferred_trigger"), m_shortcut.preferredTrigger}}}};
    Request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
             QString(), QVariantMap()},
            SLOT(ShortcutsBound(uint, QVariantMap)));
}

void PortalShortcut::ShortcutsBound(uint, const QVariantMap&) {
    // Refused or granted, the session stays: the desktop may let the user bind the
    // shortcut later in its own settings, and Activated then arrives all the same.
    StopListening();
}

void PortalShortcut::Activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                               const QVariantMap&) {
    if (session.path() == m_session && id == m_shortcut.id)
        m_activated();
}

void PortalShortcut::Request(const QString& method, QVariantList arguments, const char* slot) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = NewToken();
    // The options, always the last argument, name the request.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // Listening before the call, since the answer may come before the call's reply.
    m_requestPath = RequestPath(bus, token);
    m_requestSlot = slot;
    bus.connect(kPortalService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                slot);

    QDBusMessage call = PortalCall(kShortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, predicted = m_requestPath](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // Nothing to do once the answer has come (the next request may be under way).
                if (!m_requestSlot || m_requestPath != predicted)
                    return;
                const QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    StopListening();
                    return;
                }
                // An older portal picks a path of its own; its answer comes there.
                const QString path = reply.value().path();
                if (path != predicted) {
                    const char* slot = m_requestSlot;
                    StopListening();
                    m_requestPath = path;
                    m_requestSlot = slot;
                    QDBusConnection::sessionBus().connect(kPortalService, path, kRequestInterface,
                                                          QStringLiteral("Response"), this, slot);
                }
            });
}

void PortalShortcut::StopListening() {
    if (!m_requestSlot)
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, m_requestPath, kRequestInterface,
                                             QStringLiteral("Response"), this, m_requestSlot);
    m_requestSlot = nullptr;
}

} // namespace ui
