#include "ui/qt/tray_icon.h"

#include "ui/qt/tray_activation.h"
#include "ui/qt/x11.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdlib>
#include <string>

namespace ui {

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

// The tray selection of the display's screen, "_NET_SYSTEM_TRAY_S<screen>", where an
// XEmbed tray announces itself.
xcb_atom_t TraySelection(xcb_connection_t* connection) {
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY")) {
        const std::string name = display;
        const auto colon = name.rfind(':');
        const auto dot = name.find('.', colon == std::string::npos ? 0 : colon);
        if (dot != std::string::npos)
            screen = std::atoi(name.c_str() + dot + 1);
    }
    return InternAtom(connection, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str());
}

bool XEmbedTrayThere() {
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return false;
    const xcb_atom_t selection = TraySelection(connection);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

bool WatcherOnBus() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(kWatcherService);
}

} // namespace

bool TrayThere() {
    return DetectTrayHost() == TrayHost::StatusNotifier || XEmbedTrayThere();
}

TrayIcon::TrayIcon(const QIcon& icon, QMenu* menu, std::function<void()> show, QObject* parent)
    : QObject(parent)
    , m_image(icon)
    , m_menu(menu)
    , m_show(std::move(show)) {
    m_hostWait.setSingleShot(true);
    m_hostWait.setInterval(kHostWaitMs);
    connect(&m_hostWait, &QTimer::timeout, this, &TrayIcon::Make);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Connected by name, so a watcher that comes later reports as well.
        bus.connect(kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
                    QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(HostRegistered()));
        m_watcher = new QDBusServiceWatcher(kWatcherService, bus,
                                            QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
                [this] { Consider(true); });
    }
    // An XEmbed tray that comes up announces itself to every client on the root window.
    if (X11Connection()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    Consider(false);
}

TrayIcon::~TrayIcon() {
    if (m_filtering)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void TrayIcon::setToolTip(const QString& tip) {
    m_toolTip = tip;
    if (m_icon)
        m_icon->setToolTip(tip);
}

void TrayIcon::HostRegistered() {
    Consider(true);
}

bool TrayIcon::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    auto* client = reinterpret_cast<xcb_client_message_event_t*>(event);
    xcb_connection_t* connection = X11Connection();
    if (connection && client->format == 32 && client->type == InternAtom(connection, "MANAGER") &&
        client->data.data32[1] == TraySelection(connection))
        // Qt's own watcher, if an icon is made, sees the message too.
        QMetaObject::invokeMethod(
            this, [this] { Consider(true); }, Qt::QueuedConnection);
    return false;
}

void TrayIcon::Consider(bool late) {
    if (m_icon)
        return;
    if (DetectTrayHost() == TrayHost::StatusNotifier) {
        Make();
        return;
    }
    if (!XEmbedTrayThere())
        return;
    if (!late && !WatcherOnBus()) {
        Make();
        return;
    }
    if (!m_hostWait.isActive())
        m_hostWait.start();
}

void TrayIcon::Make() {
    if (m_icon)
        return;
    m_hostWait.stop();
    if (m_filtering) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        m_filtering = false;
    }
    delete m_watcher;
    m_watcher = nullptr;
    QDBusConnection::sessionBus().disconnect(
        kWatcherService, QStringLiteral("/StatusNotifierWatcher"), kWatcherService,
        QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(HostRegistered()));

    m_icon = new QSystemTrayIcon(m_image, this);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(m_menu);
    ConnectTrayActivation(m_icon, m_show);
    m_icon->show();
}

} // namespace ui
