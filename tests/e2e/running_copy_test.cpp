// The built program asked things from its command line, alone and with a copy
// already running, and ended by the signals a session's end sends, on an X server of
// the test's own.

#include "platform/protect.h"
#include "support/other_x_client.h"
#include "support/program_copy.h"
#include "support/program_process.h"
#include "support/test_home.h"
#include "support/tray_host.h"
#include "support/write_refusal.h"
#include "support/x_windows.h"
#include "support/xvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>
#include <vector>

using testing_support::ShownMainWindows;
using testing_support::Xdotool;

namespace {

struct Finished {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class RunningCopyTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_home = std::make_unique<testing_support::TestHome>();
        m_xvfb = std::make_unique<testing_support::Xvfb>();
        // A tray to hide in: without one the window shows at start.
        m_tray = std::make_unique<testing_support::TrayHost>();
        m_root = QString::fromStdString(m_home->root());
        m_copies = std::make_unique<testing_support::ProgramProcesses>(m_root);
        m_record = m_home->root() + "/record";
        qputenv("QUORVEL_RECORD", QByteArray::fromStdString(m_record));
        // Auto-Login with both values stored: opening the session starts PuTTY at once.
        testing_support::WriteFile(m_home->sessionsDir() + "/web%20server",
                                   "HostName=127.0.0.1\nProtocol=ssh\nUserName=root\nUserPW=" +
                                       platform::Protect("s3cret") + "\n");
        testing_support::WriteFile(m_home->sessionsDir() + "/Alpha", "HostName=10.0.0.1\n");
    }

    void cleanup() {
        m_copies.reset();
        m_tray.reset();
        m_xvfb.reset();
        m_home.reset();
    }

    // Nothing of the GUI: no display needed, no claim taken, nothing left behind.
    void answersWithoutStarting_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errStart");

        QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("Quorvel 0.1.8\n")
                                 << QByteArray();
        QTest::newRow("list") << QStringList{"--list"} << 0 << QByteArray("Alpha\nweb server\n")
                              << QByteArray();
        QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QByteArray()
                                        << QByteArray("quorvel: unknown option --frobnicate\n");
        QTest::newRow("open without a name")
            << QStringList{"--open"} << 2 << QByteArray()
            << QByteArray("quorvel: --open needs the name of a saved session\n");
    }

    void answersWithoutStarting() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errStart);
        const QString program = Install();
        const Finished done = RunWithoutDisplay(program, arguments);
        QCOMPARE(done.exitCode, exitCode);
        QCOMPARE(done.out, out);
        QVERIFY2(done.err.startsWith(errStart), done.err.constData());
        QCOMPARE(QDir(m_root + QStringLiteral("/runtime")).entryList(QDir::NoDotAndDotDot),
                 QStringList());
    }

    void helpPrintsTheUsage() {
        const Finished done = RunWithoutDisplay(Install(), {QStringLiteral("--help")});
        QCOMPARE(done.exitCode, 0);
        QVERIFY2(done.out.startsWith("Usage: "), done.out.constData());
        QVERIFY(done.out.contains("--open NAME"));
        QCOMPARE(done.err, QByteArray());
    }

    void showBringsUpTheRunningCopysWindow() {
        const QString program = Install();
        QProcess* first = StartFirst(program);
        const Finished done = Run(program, {QStringLiteral("--show")});
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(done.err, QByteArray());
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void openIsCarriedOutByTheRunningCopy() {
        const QString program = Install();
        QProcess* first = StartFirst(program);
        const Finished done =
            Run(program, {QStringLiteral("--open"), QStringLiteral("web server")});
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(done.err, QByteArray());
        const QString record = QString::fromStdString(testing_support::WaitForRecord(m_record));
        QVERIFY2(record.contains(QStringLiteral("arg:-load\narg:web server\n")),
                 qPrintable(record));
        QCOMPARE(first->state(), QProcess::Running);
        // The window stays where it was.
        QCOMPARE(ShownMainWindows().size(), 0);
    }

    void refusalReachesTheCaller() {
        const QString program = Install();
        QProcess* first = StartFirst(program);
        const Finished done = Run(program, {QStringLiteral("--open"), QStringLiteral("nowhere")});
        QCOMPARE(done.exitCode, 1);
        QCOMPARE(done.err, QByteArray("quorvel: the running copy refused: no saved session is "
                                      "named \"nowhere\"\n"));
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Handed over before any window is made: started where no display can be had, with the
    // settings refusing any write, the copy does what it was asked through the one running.
    void handOverNeedsNoDisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("show") << QStringList{"--show"} << QByteArray();
        QTest::newRow("open") << QStringList{"--open", "web server"} << QByteArray();
        QTest::newRow("list") << QStringList{"--list"} << QByteArray("Alpha\nweb server\n");
    }

    void handOverNeedsNoDisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, out);
        const QString program = Install();
        QProcess* first = StartFirst(program);
        const QByteArray settings = ReadSettings();
        const platform_tests::ReadOnly readOnly(SettingsPath().toStdString());
        const Finished done = RunWithoutDisplay(program, arguments);
        QCOMPARE(done.exitCode, 0);
        QCOMPARE(done.err, QByteArray());
        QCOMPARE(done.out, out);
        if (arguments.front() == QLatin1String("--show"))
            QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
        if (arguments.front() == QLatin1String("--open")) {
            const QString record = QString::fromStdString(testing_support::WaitForRecord(m_record));
            QVERIFY2(record.contains(QStringLiteral("arg:-load\narg:web server\n")),
                     qPrintable(record));
        }
        QCOMPARE(ReadSettings(), settings);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // An open whose box waits keeps the next open out, which would open its box inside that
    // one; showing the window opens nothing and is done.
    void anOpenWhileABoxWaitsIsRefusedAsBusy() {
        // A password PuTTY cannot be given whole: opening the session says so in a box.
        testing_support::WriteFile(m_home->sessionsDir() + "/broken",
                                   "HostName=10.0.0.2\nUserName=root\nUserPW=" +
                                       platform::Protect(std::string("p\0w", 3)) + "\n");
        const QString program = Install();
        QProcess* first = StartFirst(program);
        QCOMPARE(Run(program, {QStringLiteral("--open"), QStringLiteral("broken")}).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!WindowsNamed(QStringLiteral("^Quorvel$")).isEmpty(), 15000);

        const Finished busy =
            Run(program, {QStringLiteral("--open"), QStringLiteral("web server")});
        QCOMPARE(busy.exitCode, 1);
        QCOMPARE(busy.err, QByteArray("quorvel: the running copy refused: busy with a box or "
                                      "another request\n"));
        const Finished shown = Run(program, {QStringLiteral("--show")});
        QCOMPARE(shown.exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 10000);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // With no copy running, the copy started does what it was asked once it runs.
    void aloneTheCopyDoesItItself() {
        const QString program = Install();
        QProcess* shown = Start(program, {QStringLiteral("--show")});
        QTRY_COMPARE_WITH_TIMEOUT(ShownMainWindows().size(), 1, 15000);
        shown->kill();
        shown->waitForFinished();

        QProcess* opening =
            Start(program, {QStringLiteral("--open"), QStringLiteral("web server")});
        const QString record = QString::fromStdString(testing_support::WaitForRecord(m_record));
        QVERIFY2(record.contains(QStringLiteral("arg:-load\narg:web server\n")),
                 qPrintable(record));
        QCOMPARE(opening->state(), QProcess::Running);
    }

    void endingSignalsCloseProperly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }

    void endingSignalsCloseProperly() {
        QFETCH(int, signal);
        const QString program = Install();
        QProcess* copy = StartFirst(program);
        QVERIFY(!testing_support::OtherXClient().GrabSuperQ());
        QVERIFY(!ReadSettings().contains("[LOCATION]"));

        QCOMPARE(kill(pid_t(copy->processId()), signal), 0);
        QVERIFY(copy->waitForFinished(15000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
        // The close handler ran: the settings were written in full, the hot key is free,
        // the socket is gone.
        const QByteArray settings = ReadSettings();
        QVERIFY2(settings.contains("[LOCATION]\n") && settings.contains("Width=") &&
                     settings.contains("AutoLogin=1"),
                 settings.constData());
        QVERIFY(testing_support::OtherXClient().GrabSuperQ());
        QVERIFY(!QFileInfo::exists(SocketPath()));
    }

    // As a cancel of the chooser does: the settings written with no PuTTY, and the end.
    void aSignalWhileTheChooserWaitsEndsAsCancelling() {
        const QString program = QString::fromStdString(testing_support::InstallProgram(
            QUORVEL_PROGRAM, m_home->root() + "/bin", "[S-OPTION]\nHideOnStartup=1\n"));
        QProcess* copy = Start(program, {});
        QTRY_VERIFY_WITH_TIMEOUT(!WindowsNamed(QStringLiteral("^Input PuTTY\\.exe$")).isEmpty(),
                                 15000);
        QCOMPARE(kill(pid_t(copy->processId()), SIGTERM), 0);
        QVERIFY(copy->waitForFinished(15000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
        QVERIFY2(ReadSettings().contains("[PROGRAM]\nPUTTY=\n"), ReadSettings().constData());
    }

    // The first signal closes and shows why the settings could not be saved; a second one
    // while that box waits ends the program, as a logout needs.
    void aSecondSignalWhileTheCloseErrorWaitsEndsAtOnce() {
        const QString program = Install();
        QProcess* copy = StartFirst(program);
        const QByteArray settings = ReadSettings();
        const platform_tests::ReadOnly readOnly(SettingsPath().toStdString());
        if (!readOnly.active())
            QSKIP("this file system cannot make a file read-only for this user");
        QCOMPARE(kill(pid_t(copy->processId()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!WindowsNamed(QStringLiteral("^Quorvel$")).isEmpty(), 15000);
        QCOMPARE(kill(pid_t(copy->processId()), SIGTERM), 0);
        QVERIFY(copy->waitForFinished(15000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(ReadSettings(), settings);
        QVERIFY(!QFileInfo::exists(SocketPath()));
    }

private:
    // A copy of the program in a directory of its own, its settings naming the
    // recording stand-in for putty, hidden at start, with Auto-Login on.
    QString Install() {
        return QString::fromStdString(testing_support::InstallProgram(
            QUORVEL_PROGRAM, m_home->root() + "/bin",
            std::string("[PROGRAM]\nPUTTY=") + testing_support::kPuttyRecorder +
                "\n[S-OPTION]\nHideOnStartup=1\nAutoLogin=1\n"));
    }

    QString SettingsPath() const { return m_root + QStringLiteral("/bin/Quorvel.ini"); }
    QString SocketPath() const { return m_root + QStringLiteral("/cache/quorvel/quorvel.sock"); }

    static QStringList WindowsNamed(const QString& pattern) {
        return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), pattern});
    }

    QByteArray ReadSettings() const {
        QFile file(SettingsPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QProcess* Start(const QString& program, const QStringList& arguments) {
        return m_copies->Start(program, arguments);
    }

    // A first copy, waited for until it answers at its socket.
    QProcess* StartFirst(const QString& program) {
        QProcess* copy = Start(program, {});
        QDeadlineTimer deadline(15000);
        while (!QFileInfo::exists(SocketPath()) && !deadline.hasExpired())
            QTest::qWait(50);
        if (!QFileInfo::exists(SocketPath()))
            qFatal("the first copy never listened");
        // It listens before its start-up handler runs; an answer comes from its event loop,
        // so once one arrives start-up (the hot key's registration included) is over.
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        socket.write("activate\n");
        while (!socket.canReadLine() && socket.waitForReadyRead(int(deadline.remainingTime())))
            ;
        if (!socket.canReadLine())
            qFatal("the first copy never answered");
        return copy;
    }

    Finished
    Run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(m_root);
        process.start(program, arguments);
        if (!process.waitForFinished(15000))
            qFatal("%s did not end", qPrintable(program));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput(), process.readAllStandardError()};
    }

    // Started where no display can be had: anything needing one would fail.
    Finished RunWithoutDisplay(const QString& program, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return Run(program, arguments, environment);
    }

    std::unique_ptr<testing_support::TestHome> m_home;
    std::unique_ptr<testing_support::Xvfb> m_xvfb;
    std::unique_ptr<testing_support::TrayHost> m_tray;
    QString m_root;
    std::string m_record;
    std::unique_ptr<testing_support::ProgramProcesses> m_copies;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    RunningCopyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "running_copy_test.moc"
