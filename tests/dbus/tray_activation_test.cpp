// Which tray activations show the window, and how the tray host is told apart: asked on
// a bus of the test's own where a stand-in watcher answers as a panel would.

#include "desktop_services.h"
#include "support/session_bus.h"
#include "support/test_home.h"
#include "ui/qt/tray_activation.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>
#include <optional>

using ui::TrayHost;

Q_DECLARE_METATYPE(ui::TrayHost)

class TrayActivationTest : public QObject {
    Q_OBJECT

private slots:
    void activationShowsWindow_data() {
        QTest::addColumn<TrayHost>("host");
        QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
        QTest::addColumn<bool>("shows");
        const TrayHost sni = TrayHost::StatusNotifier;
        const TrayHost xembed = TrayHost::XEmbed;
        QTest::newRow("item host, click") << sni << QSystemTrayIcon::Trigger << true;
        QTest::newRow("item host, double-click") << sni << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("item host, menu") << sni << QSystemTrayIcon::Context << false;
        QTest::newRow("item host, middle") << sni << QSystemTrayIcon::MiddleClick << false;
        QTest::newRow("xembed, click") << xembed << QSystemTrayIcon::Trigger << false;
        QTest::newRow("xembed, double-click") << xembed << QSystemTrayIcon::DoubleClick << true;
        QTest::newRow("xembed, menu") << xembed << QSystemTrayIcon::Context << false;
        QTest::newRow("xembed, middle") << xembed << QSystemTrayIcon::MiddleClick << false;
    }

    void activationShowsWindow() {
        QFETCH(TrayHost, host);
        QFETCH(QSystemTrayIcon::ActivationReason, reason);
        QFETCH(bool, shows);
        QCOMPARE(ui::ActivationShowsWindow(host, reason), shows);
    }

    // One bus for every row: the process's session-bus connection is made once.
    void initTestCase() {
        m_home = std::make_unique<testing_support::TestHome>();
        m_bus = std::make_unique<testing_support::SessionBus>(m_home->root());
    }
    void cleanupTestCase() {
        m_bus.reset();
        m_home.reset();
    }

    void detectTrayHost_data() {
        QTest::addColumn<QStringList>("watcher");
        QTest::addColumn<TrayHost>("host");
        // Qt makes an XEmbed icon unless a host is registered with the watcher, as while
        // a panel is still starting.
        QTest::newRow("no watcher") << QStringList() << TrayHost::XEmbed;
        QTest::newRow("watcher without a host")
            << QStringList{QStringLiteral("--watcher"), QStringLiteral("--no-host")}
            << TrayHost::XEmbed;
        QTest::newRow("watcher with a host")
            << QStringList{QStringLiteral("--watcher")} << TrayHost::StatusNotifier;
    }

    void detectTrayHost() {
        QFETCH(QStringList, watcher);
        QFETCH(TrayHost, host);
        std::optional<DesktopServices> services;
        if (!watcher.isEmpty())
            services.emplace(QString::fromStdString(m_home->root()) + QStringLiteral("/record-") +
                                 QString::fromLatin1(QTest::currentDataTag()),
                             watcher);
        QCOMPARE(ui::DetectTrayHost(), host);
    }

private:
    std::unique_ptr<testing_support::TestHome> m_home;
    std::unique_ptr<testing_support::SessionBus> m_bus;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TrayActivationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tray_activation_test.moc"
