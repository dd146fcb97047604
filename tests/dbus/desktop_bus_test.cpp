// The built program on Xvfb with "Hide on Startup" set, reached as a desktop reaches it
// over the session bus: a panel that shows StatusNotifierItems activates its tray item,
// the desktop portal reports its shortcut; and with no tray at all it shows its window.

#include "desktop_services.h"
#include "support/other_x_client.h"
#include "support/program_copy.h"
#include "support/session_bus.h"
#include "support/test_home.h"
#include "support/tray_host.h"
#include "support/x_windows.h"
#include "support/xvfb.h"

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

    void portalShortcutShowsHiddenWindowWhenSuperQIsTaken() {
        testing_support::OtherXClient other;
        QVERIFY(other.GrabSuperQ());
        StartBus({QStringLiteral("--watcher"), QStringLiteral("--portal")});
        Start();
        QTRY_COMPARE_WITH_TIMEOUT(m_services->Calls(QStringLiteral("bind")).size(), 1, 15000);
        const QStringList bind = m_services->Calls(QStringLiteral("bind")).front().split(u'\t');
        QCOMPARE(bind.mid(1), (QStringList{QStringLiteral("show"), QStringLiteral("LOGO+q"),
                                           QStringLiteral("Show Quorvel")}));
        QCOMPARE(m_services->Calls(QStringLiteral("session")), QStringList{bind.front()});
        QCOMPARE(ShownMainWindows().size(), 0);

        QDBusMessage press = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
            QStringLiteral("org.quorvel.test.Control"), QStringLiteral("Activate"));
        press.setArguments({QStringLiteral("show")});
        QCOMPARE(m_test.call(press).type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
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
        m_program->setProcessChannelMode(QProcess::ForwardedChannels);
        m_program->setWorkingDirectory(m_root);
        m_program->start(program, {});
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
    std::unique_ptr<QProcess> m_program;
    QDBusConnection m_test{QString()};
    QString m_root;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    DesktopBusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "desktop_bus_test.moc"
