#include "ui/qt/portal_shortcut.h"

#include "platform/harden.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QRandomGenerator>

#include <iostream>
#include <utility>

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
// How long the process stays open to inspection at most, should the portal not answer:
// long enough for the bus to start a portal that is not running yet.
constexpr int kBlockingTimeoutMs = 5000;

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
    if (!bus.isConnected()) {
        ReportNoShortcut();
        return;
    }
    qDBusRegisterMetaType<PortalShortcutEntry>();
    qDBusRegisterMetaType<QList<PortalShortcutEntry>>();
    bus.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), this,
                SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    // The portal's first request from this connection is the one it checks the caller on.
    // A portal that is missing, or lacks the interface, fails the call at once.
    QVariantMap options{{QStringLiteral("session_handle_token"), NewToken()}};
    Request(QStringLiteral("CreateSession"), {options}, SLOT(SessionCreated(uint, QVariantMap)),
            Call::Blocking);
}

PortalShortcut::~PortalShortcut() {
    if (m_session.isEmpty())
        return;
    QDBusConnection::sessionBus().send(QDBusMessage::createMethodCall(
        kPortalService, m_session, QStringLiteral("org.freedesktop.portal.Session"),
        QStringLiteral("Close")));
}

void PortalShortcut::SessionCreated(uint response, const QVariantMap& results) {
    StopListening();
    if (response != 0) {
        ReportNoShortcut();
        return;
    }
    // Documented as a string, though it names an object; either is taken.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    m_session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                    ? handle.value<QDBusObjectPath>().path()
                    : handle.toString();
    if (m_session.isEmpty())
        ReportNoShortcut();
    else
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
            SLOT(ShortcutsBound(uint, QVariantMap)), Call::Async);
}

void PortalShortcut::ShortcutsBound(uint response, const QVariantMap&) {
    // Refused or granted, the session stays: the desktop may let the user bind the
    // shortcut later in its own settings, and Activated then arrives all the same.
    StopListening();
    if (response != 0)
        ReportNoShortcut();
}

void PortalShortcut::Activated(const QDBusObjectPath& session, const QString& id, qulonglong,
                               const QVariantMap&) {
    if (session.path() == m_session && id == m_shortcut.id)
        m_activated();
}

void PortalShortcut::Request(const QString& method, QVariantList arguments, const char* slot,
                             Call how) {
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
    if (how == Call::Blocking) {
        QDBusMessage reply;
        platform::RunInspectable([&] { reply = bus.call(call, QDBus::Block, kBlockingTimeoutMs); });
        RequestReplied(m_requestPath, reply);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, predicted = m_requestPath](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                RequestReplied(predicted, w->reply());
            });
}

void PortalShortcut::RequestReplied(const QString& predicted, const QDBusMessage& reply) {
    // Nothing to do once the answer has come (the next request may be under way).
    if (!m_requestSlot || m_requestPath != predicted)
        return;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        StopListening();
        ReportNoShortcut();
        return;
    }
    // An older portal picks a path of its own; its answer comes there.
    const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
    if (path != predicted) {
        const char* slot = m_requestSlot;
        StopListening();
        m_requestPath = path;
        m_requestSlot = slot;
        QDBusConnection::sessionBus().connect(kPortalService, path, kRequestInterface,
                                              QStringLiteral("Response"), this, slot);
    }
}

void PortalShortcut::StopListening() {
    if (!m_requestSlot)
        return;
    QDBusConnection::sessionBus().disconnect(kPortalService, m_requestPath, kRequestInterface,
                                             QStringLiteral("Response"), this, m_requestSlot);
    m_requestSlot = nullptr;
}

void PortalShortcut::ReportNoShortcut() {
    if (std::exchange(m_reported, true))
        return;
    std::cerr << "quorvel: the desktop gives no global shortcut; to show the window from the "
                 "keyboard, bind \"quorvel --show\" to a key in the desktop's keyboard "
                 "settings\n";
}

} // namespace ui
