// The built program, started twice and more on an X server of the test's own with a
// window manager, so that windows can be minimised and activated as on a desktop, and a
// tray, so that a copy started hidden stays so.

#include "support/other_x_client.h"
#include "support/program_copy.h"
#include "support/program_process.h"
#include "support/test_home.h"
#include "support/tray_host.h"
#include "support/x_windows.h"
#include "support/xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>
#include <vector>

using testing_support::ActiveWindow;
using testing_support::ShownMainWindows;
using testing_support::Xdotool;

class InstanceProgramTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_home = std::make_unique<testing_support::TestHome>();
        m_xvfb = std::make_unique<testing_support::Xvfb>();
        m_root = QString::fromStdString(m_home->root());
        m_copies = std::make_unique<testing_support::ProgramProcesses>(m_root);
        StartWindowManager();
        m_tray = std::make_unique<testing_support::TrayHost>();
    }

    void cleanup() {
        m_copies.reset();
        m_tray.reset();
        m_windowManager.kill();
        m_windowManager.waitForFinished();
        m_xvfb.reset();
        m_home.reset();
    }

    void secondCopyEndsAndRestoresMinimisedFirstCopy() {
        // Openbox does not minimise the window Quorvel types for it (no minimise box); a
        // window it finds already shown when it starts keeps Qt's type, which it does.
        m_windowManager.kill();
        m_windowManager.waitForFinished();
        const QString program = Install(false);
        QProcess* first = Start(program);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        StartWindowManager();
        const QString window = ShownMainWindows().front();
        Xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
        QTRY_COMPARE(ShownMainWindows().size(), 0);

        // A message box would keep the second copy waiting for an answer.
        QProcess* second = Start(program);
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);

        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows(), QStringList{window}, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), window, 10000);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void shownWindowHasNoTaskbarEntryAndNoTitleBarButtons() {
        Start(Install(false));
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), ShownMainWindows().front(),
                     QStringLiteral("_NET_WM_STATE"), QStringLiteral("_MOTIF_WM_HINTS")});
        QVERIFY(xprop.waitForFinished(10000));
        const QString properties = QString::fromUtf8(xprop.readAllStandardOutput());
        QVERIFY2(properties.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                 qPrintable(properties));
        // Functions only (flags 0x1): move and resize, no close, minimise or maximise.
        QVERIFY2(properties.contains(QStringLiteral("_MOTIF_WM_HINTS) = 0x1, 0x6,")),
                 qPrintable(properties));
    }

    void hiddenFirstCopyStaysHiddenUntilSuperQ() {
        // No window manager: a window the first copy maps is mapped as the X server takes
        // the request, rather than when a window manager gets to it.
        m_windowManager.kill();
        m_windowManager.waitForFinished();
        const QString program = Install(true);
        QProcess* first = Start(program);
        const QString socket = m_root + QStringLiteral("/cache/quorvel/quorvel.sock");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 15000);
        QProcess* second = Start(program);
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitCode(), 0);
        // The second copy's request was carried out before its answer went. One more
        // request answered proves the first copy's loop has turned since, and so sent the
        // X server all it asked for while carrying that one out.
        QCOMPARE(Ask(socket, "activate\n"), QByteArray("ok\n"));
        QCOMPARE(ShownMainWindows().size(), 0);
        QCOMPARE(first->state(), QProcess::Running);

        Xdotool({QStringLiteral("key"), QStringLiteral("super+q")});
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
    }

    void copiesStartedTogetherLeaveOneRunning() {
        const QString program = Install(true);
        for (int round = 0; round < 3; ++round) {
            QProcess* a = Start(program);
            QProcess* b = Start(program);
            QTRY_VERIFY_WITH_TIMEOUT(
                a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning, 15000);
            QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
            QProcess* running = ended == a ? b : a;
            QCOMPARE(ended->exitCode(), 0);
            QCOMPARE(running->state(), QProcess::Running);
            running->kill();
            running->waitForFinished();
        }
    }

    void normalEndFreesTheKeyAndTheNextCopyRuns() {
        const QString program = Install(false);
        QProcess* first = Start(program);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        QVERIFY(!testing_support::OtherXClient().GrabSuperQ());

        // Closed as the user closes it: the window manager's Alt+F4.
        Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                 ShownMainWindows().front()});
        Xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        QVERIFY(first->waitForFinished(15000));
        QCOMPARE(first->exitCode(), 0);
        {
            testing_support::OtherXClient other;
            QVERIFY(other.GrabSuperQ());
        }

        QProcess* next = Start(program);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        QCOMPARE(next->state(), QProcess::Running);
    }

private:
    // A request line sent to the copy answering at `socket`, and its answer line.
    static QByteArray Ask(const QString& socket, const QByteArray& request) {
        QLocalSocket connection;
        connection.connectToServer(socket);
        if (!connection.waitForConnected(15000))
            return "no connection";
        connection.write(request);
        while (!connection.canReadLine() && connection.waitForReadyRead(15000)) {
        }
        return connection.readLine();
    }

    void StartWindowManager() {
        const QString ready = m_root + QStringLiteral("/wm-ready");
        QFile::remove(ready);
        m_windowManager.start(QStringLiteral("openbox"),
                              {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                               QStringLiteral("touch ") + ready});
        QVERIFY2(m_windowManager.waitForStarted(), "openbox is needed to minimise windows");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready), 15000);
    }

    // A copy of the program in a directory of its own, with its own settings file, so
    // its lock and socket names are those of this test alone.
    QString Install(bool hideOnStartup) {
        return QString::fromStdString(testing_support::InstallProgram(
            QUORVEL_PROGRAM, m_home->root() + "/bin",
            std::string("[PROGRAM]\nPUTTY=/bin/true\n[S-OPTION]\nHideOnStartup=") +
                (hideOnStartup ? "1\n" : "0\n")));
    }

    QProcess* Start(const QString& program) { return m_copies->Start(program); }

    std::unique_ptr<testing_support::TestHome> m_home;
    std::unique_ptr<testing_support::Xvfb> m_xvfb;
    std::unique_ptr<testing_support::TrayHost> m_tray;
    QString m_root;
    QProcess m_windowManager;
    std::unique_ptr<testing_support::ProgramProcesses> m_copies;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InstanceProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "instance_program_test.moc"
