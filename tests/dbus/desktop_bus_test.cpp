// The built program on Xvfb with "Hide on Startup" set, reached as a desktop reaches it
// over the session bus: a panel that shows StatusNotifierItems activates its tray item
// (a stand-in watcher, and Debian's real xfce4-panel, before the program or after it),
// the real desktop portal accepts it as a caller and reports its shortcut (or, with no
// shortcut to be had, the program says what to bind instead); and with no tray at all it
// shows its window.

#include "desktop_services.h"
#include "support/other_x_client.h"
#include "support/program_copy.h"
#include "support/session_bus.h"
#include "support/test_home.h"
#include "support/tray_host.h"
#include "support/x_windows.h"
#include "support/xvfb.h"
#include "xfce_panel.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstdlib>
#include <memory>

using testing_support::ShownMainWindows;
using testing_support::Xdotool;

namespace {

// Whether a window of `pid` sits in the tray strip along the top right: its tray icon.
bool IconInTray(qint64 pid) {
    for (const QString& window : Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), QString::number(pid)})) {
        int x = 0, y = 0, width = 0, height = 0;
        for (const QString& line :
             Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})) {
            const QString value = line.section(u'=', 1);
            if (line.startsWith(QLatin1String("X=")))
                x = value.toInt();
            else if (line.startsWith(QLatin1String("Y=")))
                y = value.toInt();
            else if (line.startsWith(QLatin1String("WIDTH=")))
                width = value.toInt();
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                height = value.toInt();
        }
        if (width > 0 && width <= 32 && height <= 32 && y < 24 && x > 1100)
            return true;
    }
    return false;
}

} // namespace

class DesktopBusTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_home = std::make_unique<testing_support::TestHome>();
        m_xvfb = std::make_unique<testing_support::Xvfb>();
        m_root = QString::fromStdString(m_home->root());
        // An X11 session: the X11 grab is all the hot key needs unless it fails.
        qunsetenv("XDG_SESSION_TYPE");
    }

    void cleanup() {
        if (m_program) {
            m_program->kill();
            m_program->waitForFinished();
        }
        m_program.reset();
        m_errors.clear();
        m_portal.reset();
        m_services.reset();
        m_test = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(QStringLiteral("test"));
        m_bus.reset();
        m_xvfb.reset();
        m_home.reset();
    }

    void trayItemActivationShowsHiddenWindow() {
        StartBus({QStringLiteral("--watcher")});
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(m_services->Calls(QStringLiteral("item")).size(), 1, 15000);
        const QString item = m_services->Calls(QStringLiteral("item")).front();
        // Answered by the program's event loop, so start-up, and its choice whether to
        // show the window, lie behind it.
        const QDBusMessage title =
            ItemCall(item, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Title")});
        QCOMPARE(title.arguments().value(0).value<QDBusVariant>().variant().toString(),
                 QStringLiteral("Quorvel"));
        QCOMPARE(ShownMainWindows().size(), 0);

        // A panel's click on the item.
        const QDBusMessage click = ItemCall(item, QStringLiteral("org.kde.StatusNotifierItem"),
                                            QStringLiteral("Activate"), {0, 0});
        QCOMPARE(click.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
    }

    void panelFirstTakesAnItemThatOneClickOpens() {
        StartBus({});
        XfcePanel panel(m_root, m_test);
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(panel.PlaceOf(m_program->processId()),
                                  XfcePanel::Place::StatusNotifierItem, 15000);
        QCOMPARE(ShownMainWindows().size(), 0);
        // The panel lays the item's button out once it has the item's icon.
        QTRY_VERIFY_WITH_TIMEOUT(panel.ClickItemOf(m_program->processId()), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
    }

    // A panel slower than the program, as at login: the icon is made once it is there,
    // and as the StatusNotifierItem the panel shows best, not as an XEmbed icon.
    void panelAfterTheProgramTakesAnItem() {
        StartBus({});
        Start();
        // With no tray yet the program shows its window: it is up.
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        XfcePanel panel(m_root, m_test);
        QTRY_COMPARE_WITH_TIMEOUT(panel.PlaceOf(m_program->processId()),
                                  XfcePanel::Place::StatusNotifierItem, 15000);
    }

    void portalShortcutShowsHiddenWindowWhenSuperQIsTaken() {
        testing_support::OtherXClient other;
        QVERIFY(other.GrabSuperQ());
        StartBus({QStringLiteral("--watcher"), QStringLiteral("--portal")});
        m_portal = std::make_unique<PortalFrontend>(m_root, m_test);
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(m_services->Calls(QStringLiteral("bind")).size(), 1, 15000);
        const QStringList bind = m_services->Calls(QStringLiteral("bind")).front().split(u'\t');
        QCOMPARE(bind.mid(1), (QStringList{QStringLiteral("show"), QStringLiteral("LOGO+q"),
                                           QStringLiteral("Show Quorvel")}));
        QCOMPARE(m_services->Calls(QStringLiteral("session")), QStringList{bind.front()});
        QCOMPARE(ShownMainWindows().size(), 0);

        QDBusMessage press = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.impl.portal.desktop.quorveltest"),
            QStringLiteral("/control"), QStringLiteral("org.quorvel.test.Control"),
            QStringLiteral("Activate"));
        press.setArguments({QStringLiteral("show")});
        QCOMPARE(m_test.call(press).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
        QVERIFY2(!m_errors.contains("quorvel --show"), m_errors.constData());
    }

    void noShortcutSaysWhatToBind_data() {
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<bool>("portal");
        QTest::newRow("no portal") << QStringList{QStringLiteral("--watcher")} << false;
        QTest::newRow("the desktop declines")
            << QStringList{QStringLiteral("--watcher"), QStringLiteral("--portal"),
                           QStringLiteral("--refuse")}
            << true;
    }

    // Super+Q taken by another client, and no shortcut from the portal either.
    void noShortcutSaysWhatToBind() {
        QFETCH(QStringList, services);
        QFETCH(bool, portal);
        testing_support::OtherXClient other;
        QVERIFY(other.GrabSuperQ());
        StartBus(services);
        if (portal)
            m_portal = std::make_unique<PortalFrontend>(m_root, m_test);
        Start();
        QTRY_VERIFY_WITH_TIMEOUT(m_errors.contains('\n'), 15000);
        QCOMPARE(m_errors.count('\n'), 1);
        QVERIFY2(m_errors.contains("bind \"quorvel --show\" to a key in the desktop's keyboard "
                                   "settings"),
                 m_errors.constData());
        // Asked through the frontend, which let the program's requests through.
        QCOMPARE(m_services->Calls(QStringLiteral("bind")).size(), portal ? 1 : 0);
    }

    void noTrayShowsWindowAndLaterTrayTakesIcon() {
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        QVERIFY(!IconInTray(m_program->processId()));

        testing_support::TrayHost tray;
        QTRY_VERIFY_WITH_TIMEOUT(IconInTray(m_program->processId()), 10000);
        QCOMPARE(ShownMainWindows().size(), 1);
    }

private:
    void StartBus(const QStringList& services) {
        m_bus = std::make_unique<testing_support::SessionBus>(m_home->root());
        m_services =
            std::make_unique<DesktopServices>(m_root + QStringLiteral("/record"), services);
        m_test = QDBusConnection::connectToBus(QString::fromStdString(m_bus->address()),
                                               QStringLiteral("test"));
        QVERIFY(m_test.isConnected());
    }

    // A copy of the program in a directory of its own, with "Hide on Startup" set and the
    // recording stand-in as PuTTY, started from the test's home.
    void Start() {
        const QString program = QString::fromStdString(testing_support::InstallProgram(
            QUORVEL_PROGRAM, m_root.toStdString() + "/bin",
            std::string("[PROGRAM]\nPUTTY=") + testing_support::kPuttyRecorder +
                "\n[S-OPTION]\nHideOnStartup=1\n"));
        m_program = std::make_unique<QProcess>();
        m_program->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        connect(m_program.get(), &QProcess::readyReadStandardError, this,
                [this] { m_errors += m_program->readAllStandardError(); });
        m_program->setWorkingDirectory(m_root);
        const QStringList command = AsOrdinaryUser(program);
        m_program->start(command.front(), command.mid(1));
        QVERIFY(m_program->waitForStarted());
    }

    // Calls the tray item that `service` registered; the reply.
    QDBusMessage ItemCall(const QString& service, const QString& interface, const QString& method,
                          const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/StatusNotifierItem"), interface, method);
        call.setArguments(arguments);
        return m_test.call(call);
    }

    std::unique_ptr<testing_support::TestHome> m_home;
    std::unique_ptr<testing_support::Xvfb> m_xvfb;
    std::unique_ptr<testing_support::SessionBus> m_bus;
    std::unique_ptr<DesktopServices> m_services;
    std::unique_ptr<PortalFrontend> m_portal;
    std::unique_ptr<QProcess> m_program;
    // What the program wrote on stderr so far.
    QByteArray m_errors;
    QDBusConnection m_test{QString()};
    QString m_root;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DesktopBusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_bus_test.moc"
