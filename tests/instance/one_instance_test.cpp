#include "instance/one_instance.h"
#include "platform/mutex.h"
#include "ui/qt/hot_key.h"
#include "ui/qt/prior_instance.h"
#include "support/test_home.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QList<QAbstractButton*>::size_type buttons;
};

// Answers every message box that opens while it lives, remembering what it showed.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_seen.push_back({box->windowTitle(), box->text(), box->icon(), box->buttons().size()});
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start(20);
    }
    const std::vector<SeenBox>& seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::vector<SeenBox> m_seen;
};

// Whether a request to end the event loop is already queued: a marker queued behind
// it then finds its loop told to exit.
bool ExitRequested() {
    bool ranOn = false;
    {
        QEventLoop loop;
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                ranOn = loop.isRunning();
                loop.exit();
            },
            Qt::QueuedConnection);
        loop.exec();
    }
    if (!ranOn) {
        // After an exit every nested loop (a message box's) refuses to start until
        // the application's own loop has run once more.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        QCoreApplication::exec();
    }
    return !ranOn;
}

std::string OwnMutexName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

QString OwnSocketPath() {
    return QString::fromStdString(platform::InstanceDirectory() + "/" + OwnMutexName() + ".sock");
}

} // namespace

class OneInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_home = std::make_unique<testing_support::TestHome>(); }
    void cleanup() { m_home.reset(); }

    void secondComponentOnOneOwnerIsRefused() {
        QWidget owner;
        owner.setObjectName(QStringLiteral("frm_Main"));
        new TOneInstance(&owner);
        try {
            new TOneInstance(&owner);
            QFAIL("the second component was accepted");
        } catch (const std::exception& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("OneInstance component duplicated in frm_Main"));
        }
        QCOMPARE(owner.findChildren<TOneInstance*>().size(), 1);
    }

    void linkPlantedAsTheSocketIsRemovedNotFollowed() {
        const std::string socket = OwnSocketPath().toStdString();
        const std::string victim = platform::InstanceDirectory() + "/victim";
        const std::string missing = platform::InstanceDirectory() + "/missing";
        testing_support::WriteFile(victim, "keep");
        for (const std::string& target : {victim, missing}) {
            QCOMPARE(symlink(target.c_str(), socket.c_str()), 0);
            {
                QWidget window;
                ui::PriorInstanceServer server(&window, nullptr);
                QVERIFY(server.Listen(QString::fromStdString(socket)));
                struct stat info {};
                QCOMPARE(lstat(socket.c_str(), &info), 0);
                QVERIFY(S_ISSOCK(info.st_mode));
            }
            QCOMPARE(testing_support::ReadFile(victim), std::string("keep"));
            QVERIFY(access(missing.c_str(), F_OK) != 0);
            QVERIFY(access(socket.c_str(), F_OK) != 0);
        }
    }

    void laterCopyGivesWay_data() {
        QTest::addColumn<bool>("terminate");
        QTest::addColumn<bool>("informUser");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<int>("boxIcon");
        QTest::addColumn<bool>("ends");

        const QString none;
        QTest::newRow("ends quietly") << true << false << none << none << 0 << true;
        QTest::newRow("tells and ends")
            << true << true << QStringLiteral("Quorvel")
            << QStringLiteral("Another instance of this application appears to be running. "
                              "You must \r\nclose any previous instances before continuing. ")
            << int(QMessageBox::Critical) << true;
        QTest::newRow("warns and runs on")
            << false << true << QStringLiteral("Warning")
            << QStringLiteral("Another instance of this application appears to be running!")
            << int(QMessageBox::Warning) << false;
        QTest::newRow("runs on quietly") << false << false << none << none << 0 << false;
    }

    void laterCopyGivesWay() {
        QFETCH(bool, terminate);
        QFETCH(bool, informUser);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxText);
        QFETCH(int, boxIcon);
        QFETCH(bool, ends);

        platform::NamedMutex firstCopy = platform::NamedMutex::Claim(OwnMutexName());
        QVERIFY(firstCopy.owned());
        QWidget owner;
        auto* guard = new TOneInstance(&owner);
        QVERIFY(guard->Terminate());
        QVERIFY(!guard->InformUser());
        QVERIFY(!guard->RaisePriorInstance());
        guard->setTerminate(terminate);
        guard->setInformUser(informUser);
        QObject* notified = nullptr;
        guard->setApplicationExists([&](QObject* sender) { notified = sender; });

        std::vector<SeenBox> seen;
        {
            BoxAnswerer answerer;
            guard->Loaded();
            seen = answerer.seen();
        }
        QCOMPARE(notified, guard);
        if (boxTitle.isEmpty()) {
            QCOMPARE(seen.size(), std::size_t(0));
        } else {
            QCOMPARE(seen.size(), std::size_t(1));
            QCOMPARE(seen[0].title, boxTitle);
            QCOMPARE(seen[0].text, boxText);
            QCOMPARE(int(seen[0].icon), boxIcon);
            QCOMPARE(int(seen[0].buttons), 1);
        }
        QCOMPARE(ExitRequested(), ends);
        // A later copy never took the mutex, so its end leaves the first copy's claim.
        delete guard;
        QVERIFY(platform::NamedMutex::Claim(OwnMutexName()).alreadyExisted());
    }

    void firstCopyHoldsTheMutexUntilDestroyed() {
        QWidget owner;
        auto* guard = new TOneInstance(&owner);
        bool notified = false;
        guard->setApplicationExists([&](QObject*) { notified = true; });
        guard->Loaded();
        QVERIFY(!notified);
        QVERIFY(!ExitRequested());
        QVERIFY(platform::NamedMutex::Claim(OwnMutexName()).alreadyExisted());
        delete guard;
        QVERIFY(platform::NamedMutex::Claim(OwnMutexName()).owned());
        // Its meeting place went with it.
        QVERIFY(!QFileInfo::exists(OwnSocketPath()));
    }

    void failedCheckIsReportedAndCountsAsAnotherCopy() {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(m_home->root() + "/missing"));
        QWidget owner;
        TOneInstance* guard = new TOneInstance(&owner);
        guard->setTerminate(false);
        bool notified = false;
        guard->setApplicationExists([&](QObject*) { notified = true; });
        BoxAnswerer answerer;
        guard->Loaded();
        QVERIFY(notified);
        QCOMPARE(answerer.seen().size(), std::size_t(1));
        QVERIFY2(answerer.seen()[0].text.startsWith(
                     QStringLiteral("Unable to verify that Mutex already exists! An Exception "
                                    "was raised with the message : Unable to open ")),
                 qPrintable(answerer.seen()[0].text));
        QCOMPARE(int(answerer.seen()[0].icon), int(QMessageBox::Critical));
    }

    // The whole way from a later copy's end to the first copy's window.
    void laterCopyRestoresMinimisedFirstCopy() {
        QWidget firstWindow;
        auto* first = new TOneInstance(&firstWindow);
        first->Loaded();
        firstWindow.show();
        firstWindow.setWindowState(Qt::WindowMinimized);
        QVERIFY(firstWindow.isMinimized());

        QWidget laterWindow;
        auto* later = new TOneInstance(&laterWindow);
        later->setTerminate(false);
        later->setRaisePriorInstance(true);
        later->Loaded();
        delete later;
        QTRY_VERIFY(!firstWindow.isMinimized());
        QVERIFY(firstWindow.isVisible());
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
    OneInstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "one_instance_test.moc"
