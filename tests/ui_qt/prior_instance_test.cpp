// The first copy's meeting place: the requests it answers, what it refuses, and how
// it brings its window forward.

#include "app/running_copy.h"
#include "platform/mutex.h"
#include "support/test_home.h"
#include "ui/qt/hot_key.h"
#include "ui/qt/prior_instance.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<int> g_acceptsOutOfDescriptors{0};

} // namespace

// Every accept of the server goes through here, so that the test sees how often it tried
// while the process had no descriptor left.
extern "C" int accept4(int fd, sockaddr* address, socklen_t* length, int flags) noexcept {
    const int result = int(syscall(SYS_accept4, fd, address, length, flags));
    if (result < 0 && errno == EMFILE)
        ++g_acceptsOutOfDescriptors;
    return result;
}

namespace {

std::string SocketPath() {
    return platform::InstanceDirectory() + "/test.sock";
}

int Connect(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends until it closes the connection or `lines` lines came.
std::string ReadAnswers(int fd, int lines) {
    std::string answers;
    char c;
    while (lines > 0 && read(fd, &c, 1) == 1) {
        answers += c;
        if (c == '\n')
            --lines;
    }
    return answers;
}

// Runs `work` on a thread of its own while this thread's event loop serves the server.
template <class T> T WhileServing(std::function<T()> work) {
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    return -1;
}

// Whether the server closed `fd`: what it sent meanwhile is read and dropped; false once
// nothing more is there to read now, the connection still open.
bool ClosedByServer(int fd) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
}

// Waits up to ten seconds for the server to close `fd`, reading what it sends.
bool WaitForClose(int fd) {
    pollfd readable{fd, POLLIN, 0};
    for (int round = 0; round < 100; ++round) {
        if (ClosedByServer(fd))
            return true;
        poll(&readable, 1, 100);
    }
    return false;
}

std::string Ask(const std::string& path, const std::string& request) {
    const int fd = Connect(path);
    if (fd < 0)
        return "no connection";
    const bool sent = write(fd, request.data(), request.size()) == ssize_t(request.size());
    std::string answer = sent ? ReadAnswers(fd, 1) : "not sent";
    close(fd);
    return answer;
}

// A server that answers every line "ok", listening at SocketPath(); nothing when it cannot.
std::unique_ptr<ui::PriorInstanceServer>
OkServer(std::chrono::milliseconds idleTime = ui::PriorInstanceServer::kIdleTime) {
    auto server = std::make_unique<ui::PriorInstanceServer>(
        [](std::string_view) { return instance::OkAnswer(); }, nullptr, idleTime);
    return server->Listen(SocketPath()) ? std::move(server) : nullptr;
}

QString KindName(instance::PriorRequest::Kind kind) {
    switch (kind) {
    case instance::PriorRequest::Kind::Activate:
        return QStringLiteral("activate");
    case instance::PriorRequest::Kind::Show:
        return QStringLiteral("show");
    case instance::PriorRequest::Kind::Open:
        return QStringLiteral("open");
    case instance::PriorRequest::Kind::Link:
        return QStringLiteral("link");
    }
    return {};
}

} // namespace

class PriorInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<testing_support::TestHome>(); }
    void cleanup() { m_home.reset(); }

    void linkPlantedAsTheSocketIsRemovedNotFollowed() {
        const std::string socket = SocketPath();
        const std::string victim = platform::InstanceDirectory() + "/victim";
        const std::string missing = platform::InstanceDirectory() + "/missing";
        testing_support::WriteFile(victim, "keep");
        for (const std::string& target : {victim, missing}) {
            QCOMPARE(symlink(target.c_str(), socket.c_str()), 0);
            {
                ui::PriorInstanceServer server(
                    [](std::string_view) { return instance::OkAnswer(); }, nullptr);
                QVERIFY(server.Listen(socket));
                struct stat info {};
                QCOMPARE(lstat(socket.c_str(), &info), 0);
                QVERIFY(S_ISSOCK(info.st_mode));
            }
            QCOMPARE(testing_support::ReadFile(victim), std::string("keep"));
            QVERIFY(access(missing.c_str(), F_OK) != 0);
            QVERIFY(access(socket.c_str(), F_OK) != 0);
        }
    }

    void eachLineIsAnswered_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QByteArray>("answers");
        QTest::addColumn<QStringList>("carriedOut");

        QTest::newRow("activate") << QByteArray("activate\n") << 1 << QByteArray("ok\n")
                                  << QStringList{"activate"};
        QTest::newRow("show") << QByteArray("show\n") << 1 << QByteArray("ok\n")
                              << QStringList{"show"};
        QTest::newRow("open") << QByteArray("open my%20web%0A%25\n") << 1 << QByteArray("ok\n")
                              << QStringList{"open:my web\n%"};
        QTest::newRow("refused by the window")
            << QByteArray("open gone\n") << 1 << QByteArray("error no saved session gone\n")
            << QStringList{"open:gone"};
        QTest::newRow("unknown") << QByteArray("quit\n") << 1
                                 << QByteArray("error unknown request\n") << QStringList{};
        QTest::newRow("malformed")
            << QByteArray("open a b\n") << 1
            << QByteArray("error malformed request: badly escaped session name\n") << QStringList{};
        QTest::newRow("several on one connection")
            << QByteArray("show\nnope\nactivate\n") << 3
            << QByteArray("ok\nerror unknown request\nok\n") << QStringList{"show", "activate"};
    }

    void eachLineIsAnswered() {
        QFETCH(QByteArray, sent);
        QFETCH(int, lines);
        QFETCH(QByteArray, answers);
        QFETCH(QStringList, carriedOut);

        QStringList done;
        const auto carryOut = [&](const instance::PriorRequest& request) {
            done << KindName(request.kind) + (request.name.empty()
                                                  ? QString()
                                                  : ":" + QString::fromStdString(request.name));
            return request.name == "gone" ? std::string("no saved session gone") : std::string();
        };
        ui::PriorInstanceServer server(
            [&](std::string_view line) { return app::AnswerRequestLine(line, carryOut); }, nullptr);
        QVERIFY(server.Listen(SocketPath()));
        const std::string path = SocketPath();
        const std::string received = WhileServing<std::string>([&] {
            const int fd = Connect(path);
            if (fd < 0)
                return std::string("no connection");
            const bool sentAll = write(fd, sent.constData(), sent.size()) == sent.size();
            std::string got = sentAll ? ReadAnswers(fd, lines) : "not sent";
            close(fd);
            return got;
        });
        QCOMPARE(QByteArray::fromStdString(received), answers);
        QCOMPARE(done, carriedOut);
    }

    // A client that never ends its line is refused once the line passes the cap, and
    // dropped; what it sends meanwhile never piles up in the first copy.
    void overLongLineIsRefusedAndTheClientDropped() {
        bool called = false;
        ui::PriorInstanceServer server(
            [&](std::string_view) {
                called = true;
                return instance::OkAnswer();
            },
            nullptr);
        QVERIFY(server.Listen(SocketPath()));
        const std::string path = SocketPath();
        const long before = ResidentKilobytes();
        constexpr long long kFlood = 200LL * 1024 * 1024;
        struct Outcome {
            long long sent = 0;
            std::string answer;
        };
        const Outcome outcome = WhileServing<Outcome>([&] {
            Outcome result;
            const int fd = Connect(path);
            if (fd < 0)
                return result;
            const std::string chunk(1 << 20, 'a');
            while (result.sent < kFlood) {
                const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                result.sent += n;
            }
            result.answer = ReadAnswers(fd, 1);
            close(fd);
            return result;
        });
        const long grown = ResidentKilobytes() - before;
        QVERIFY2(outcome.sent < kFlood, "the server kept reading an endless line");
        QCOMPARE(QByteArray::fromStdString(outcome.answer), QByteArray("error request too long\n"));
        QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
        QVERIFY(!called);
    }

    // A client that connects and says nothing, or half a line, is closed once idle.
    void idleConnectionIsClosed_data() {
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("half a line") << QByteArray("acti");
    }

    void idleConnectionIsClosed() {
        QFETCH(QByteArray, sent);
        const auto server = OkServer(std::chrono::milliseconds(100));
        QVERIFY(server);
        const std::string path = SocketPath();
        QVERIFY(WhileServing<bool>([&] {
            const int fd = Connect(path);
            const bool closed = fd >= 0 &&
                                write(fd, sent.constData(), sent.size()) == sent.size() &&
                                WaitForClose(fd);
            close(fd);
            return closed;
        }));
    }

    // One connection more than the server serves is told so and closed; once one of the
    // others goes, a new one is served again.
    void connectionsOverTheCapAreRefused() {
        const auto server = OkServer();
        QVERIFY(server);
        const std::string path = SocketPath();
        std::vector<int> held;
        for (int i = 0; i < ui::PriorInstanceServer::kMaxConnections; ++i)
            held.push_back(Connect(path));
        QCOMPARE(WhileServing<std::string>([&] { return Ask(path, "activate\n"); }),
                 std::string("error too many connections\n"));

        close(held.back());
        held.pop_back();
        QVERIFY(WhileServing<bool>([&] {
            for (int round = 0; round < 100; ++round) {
                if (Ask(path, "activate\n") == "ok\n")
                    return true;
                usleep(50 * 1000);
            }
            return false;
        }));
        for (int fd : held)
            close(fd);
    }

    // A client that sends requests but never reads their answers keeps nobody waiting: the
    // next client is answered while that one is still connected with answers pending.
    void aClientThatDoesNotReadBlocksNothing() {
        const auto server = OkServer();
        QVERIFY(server);
        const std::string path = SocketPath();
        const int stuck = Connect(path);
        QVERIFY(stuck >= 0);
        std::string requests;
        for (int i = 0; i < 2000; ++i)
            requests += "activate\n";
        QCOMPARE(write(stuck, requests.data(), requests.size()), ssize_t(requests.size()));

        QCOMPARE(WhileServing<std::string>([&] { return Ask(path, "show\n"); }),
                 std::string("ok\n"));
        QVERIFY2(!ClosedByServer(stuck), "the server dropped the client it waited for");
        close(stuck);
    }

    // With no descriptor left to accept a connection with, the server pauses accepting
    // rather than failing again at every turn of the loop, and serves the connection once
    // descriptors are free again.
    void runningOutOfDescriptorsPausesAccepting() {
        const auto server = OkServer();
        QVERIFY(server);
        const std::string path = SocketPath();
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        rlimit lowered = saved;
        lowered.rlim_cur = 512;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &lowered), 0);
        std::vector<int> taken;
        for (int fd; (fd = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;)
            taken.push_back(fd);
        close(taken.back());
        taken.pop_back();
        const int client = Connect(path);
        QVERIFY(client >= 0);

        const int failedBefore = g_acceptsOutOfDescriptors;
        for (int turn = 0; turn < 100; ++turn)
            QCoreApplication::processEvents();
        const int failed = g_acceptsOutOfDescriptors - failedBefore;
        for (int fd : taken)
            close(fd);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        QVERIFY2(failed >= 1 && failed <= 2,
                 qPrintable(QStringLiteral("accepting failed %1 times in 100 turns").arg(failed)));

        const std::string answer = WhileServing<std::string>([&] {
            const bool sent = write(client, "activate\n", 9) == 9;
            return sent ? ReadAnswers(client, 1) : std::string("not sent");
        });
        QCOMPARE(answer, std::string("ok\n"));
        close(client);
    }

    // A home deeper than a socket address holds: the socket lies at its full path and a
    // later copy still reaches it.
    void socketInADeepHomeIsReached() {
        std::string deep = m_home->root() + "/home";
        while (deep.size() < 2 * sizeof(sockaddr_un::sun_path))
            deep += "/a-directory-of-the-users-home";
        QVERIFY(QDir().mkpath(QString::fromStdString(deep)));
        qputenv("HOME", QByteArray::fromStdString(deep));
        qunsetenv("XDG_CACHE_HOME");
        ui::SocketTransport first;
        const std::string place = SocketPath();
        QVERIFY(first.Listen(place, [](std::string_view line) {
            return app::AnswerRequestLine(line, [](const auto&) { return std::string(); });
        }));
        QVERIFY(QFileInfo::exists(QString::fromStdString(SocketPath())));
        const auto answer = WhileServing<std::optional<std::string>>(
            [&] { return ui::SocketHandOver().Ask(place, {}); });
        QCOMPARE(answer, std::optional<std::string>("ok"));
    }

    // The whole way from a later copy's request to the first copy's window, through the
    // transports of both.
    void laterCopyRestoresMinimisedFirstCopy() {
        QWidget firstWindow;
        ui::SocketTransport first;
        const std::string place = SocketPath();
        QVERIFY(first.Listen(place, [&](std::string_view line) {
            return app::AnswerRequestLine(line, [&](const instance::PriorRequest&) {
                ui::BringForward(&firstWindow);
                return std::string();
            });
        }));
        firstWindow.show();
        firstWindow.setWindowState(Qt::WindowMinimized);
        QVERIFY(firstWindow.isMinimized());

        const auto answer = WhileServing<std::optional<std::string>>(
            [&] { return ui::SocketHandOver().Ask(place, {}); });
        QCOMPARE(answer, std::optional<std::string>("ok"));
        QTRY_VERIFY(!firstWindow.isMinimized());
        QVERIFY(firstWindow.isVisible());
        // The meeting place goes when the first copy stops answering.
        QVERIFY(QFileInfo::exists(QString::fromStdString(SocketPath())));
        first.StopListening();
        QVERIFY(!QFileInfo::exists(QString::fromStdString(SocketPath())));
        QCOMPARE(ui::SocketHandOver().Ask(place, {}), std::nullopt);
    }

    void bringForwardRestoresOnlyWhatIsShown_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("minimised");
        QTest::newRow("minimised") << true << true;
        QTest::newRow("shown") << true << false;
        QTest::newRow("hidden in the tray") << false << false;
        QTest::newRow("hidden after being minimised") << false << true;
    }

    void bringForwardRestoresOnlyWhatIsShown() {
        QFETCH(bool, shown);
        QFETCH(bool, minimised);
        QWidget window;
        if (minimised)
            window.setWindowState(Qt::WindowMinimized);
        if (shown)
            window.show();
        ui::BringForward(&window);
        QCOMPARE(window.isVisible(), shown);
        if (shown) {
            QVERIFY(!window.isMinimized());
            QTRY_COMPARE(QApplication::activeWindow(), &window);
        }
    }

    // With a dialog open, the dialog is the window the user was last working in.
    void bringForwardRestoresAnOpenModalDialog() {
        QWidget window;
        window.show();
        QDialog dialog(&window);
        dialog.setWindowModality(Qt::ApplicationModal);
        bool restored = false;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.setWindowState(Qt::WindowMinimized);
            ui::BringForward(&window);
            restored = dialog.isVisible() && !dialog.isMinimized();
            dialog.accept();
        });
        dialog.exec();
        QVERIFY(restored);
    }

    void hotKeysNeedX11() {
        QWidget window;
        QVERIFY(!ui::RegisterHotKey(&window, 0xC000, ui::kModWin, 'Q'));
        QVERIFY(!ui::UnregisterHotKey(&window, 0xC000));
    }

private:
    std::unique_ptr<testing_support::TestHome> m_home;
};

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    PriorInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "prior_instance_test.moc"
