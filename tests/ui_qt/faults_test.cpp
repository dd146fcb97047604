// The program against a hostile world: session stores it cannot fully read, writes that
// find no room, and a PuTTY path that names no program.

#include "app_fixture.h"

#include "platform/protect.h"
#include "support/full_disk.h"
#include "support/write_refusal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Everything under `dir`: each entry's type and mode, and a file's bytes or a link's
// target.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(dir, error); it != fs::end(it);
         it.increment(error)) {
        const std::string path = it->path().string();
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0)
            continue;
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISREG(st.st_mode))
            what += ReadFile(path);
        else if (S_ISLNK(st.st_mode))
            what += fs::read_symlink(it->path()).string();
        entries[path.substr(dir.size())] = what;
    }
    return entries;
}

// Children of this process that ended and were never waited for.
std::vector<pid_t> Zombies() {
    std::vector<pid_t> zombies;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        // "pid (comm) state ppid ...": the name may hold anything, so parse after its ')'.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && state == 'Z' &&
            ppid == getpid())
            zombies.push_back(std::stoi(name));
    }
    return zombies;
}

} // namespace

class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void hostileSessionFilesLeaveTheRestListed() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n",
                       {{"good", "HostName=g\n"},
                        {"junk", std::string("Host\0Name=\xff\xfe\x80\nUserName=\xc3(\0x\r\r\n"
                                             "UserPW=QVPW1:\xff\n\n=\n==\n",
                                             52)},
                        {"long", "HostName=" + std::string(1 << 20, 'x') + "\n"},
                        {"raw\xfe\xff", "HostName=r\n"}});
        const std::string dir = app.home.sessionsDir();
        std::string many;
        for (int line = 0; line < 100000; ++line)
            many += "Key" + std::to_string(line) + "=" + std::to_string(line) + "\n";
        WriteFile(dir + "/many", many + "UserName=last\n");
        fs::create_directory(dir + "/adirectory");
        fs::create_symlink(dir + "/nowhere", dir + "/dangling");
        // Opened for reading, a FIFO would wait for a writer for ever.
        QCOMPARE(mkfifo((dir + "/fifo").c_str(), 0600), 0);
        const auto before = Snapshot(dir);

        app.Start();
        const QStringList expected = {"good", "junk", "long", "many",
                                      QString::fromUtf8("raw\xfe\xff")};
        QCOMPARE(app.ListEntries(), expected);
        QCOMPARE(app.SubmenuCaptions(), expected);

        // Each one listed opens: none holds a usable login, so the dialog asks.
        app.SetAutoLogin(true);
        for (const char* name : {"junk", "long", "many"}) {
            app.mainWindow->core().OpenSession(name);
            QVERIFY2(app.loginDialog->isVisible(), name);
            app.loginDialog->controls().btn_Cancel->click();
        }
        QCOMPARE(app.SettledLaunchCount(0), 0);
        QCOMPARE(Snapshot(dir), before);
    }

    void sessionsDirectoryThatCannotBeListed() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"one", "HostName=1\n"}, {"two", "x"}});
        const std::string dir = app.home.sessionsDir();
        app.Start();
        QCOMPARE(app.ListEntries(), QStringList({"one", "two"}));

        // Unreadable: nothing can be listed, and nothing in it changes.
        {
            const auto before = Snapshot(dir);
            const platform_tests::Unreadable unreadable(dir);
            if (!unreadable.active())
                QSKIP("the directory cannot be made unreadable for this user");
            app.mainWindow->core().RefreshSessions();
            QCOMPARE(app.ListEntries(), QStringList());
            QCOMPARE(app.SubmenuCaptions(), QStringList());
            QCOMPARE(platform_tests::ModeOf(dir), mode_t(0));
            fs::permissions(dir, fs::perms::owner_all);
            QCOMPARE(Snapshot(dir), before);
            fs::permissions(dir, fs::perms::none);
        }
        app.mainWindow->core().RefreshSessions();
        QCOMPARE(app.ListEntries(), QStringList({"one", "two"}));

        // A file in its place: the key cannot be opened, the list stays as it was, and
        // the file is left alone.
        fs::rename(dir, dir + ".away");
        WriteFile(dir, "not a directory");
        app.mainWindow->core().RefreshSessions();
        QCOMPARE(app.ListEntries(), QStringList({"one", "two"}));
        QCOMPARE(ReadFile(dir), std::string("not a directory"));

        // Gone: the store makes its key afresh, empty.
        fs::remove(dir);
        app.mainWindow->core().RefreshSessions();
        QCOMPARE(app.ListEntries(), QStringList());
        QCOMPARE(app.SubmenuCaptions(), QStringList());
        QVERIFY(fs::is_directory(dir));
        QVERIFY(fs::is_empty(dir));
    }

    void fullDiskRefusesTheSettingsWriteAndKeepsTheFile() {
        AppFixture app;
        app.Start();
        const std::string before = ReadFile(app.settingsPath);
        app.mainWindow->show();
        QString text;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            box->accept();
        });
        {
            const testing_support::FileSizeLimit full(0);
            // Esc hides the window and writes where it stands.
            app.mainWindow->controls().lbx_Sessions->setFocus();
            QTest::keyClick(app.mainWindow->controls().lbx_Sessions, Qt::Key_Escape);
        }
        QCOMPARE(text,
                 QString("Unable to write to %1.").arg(QString::fromStdString(app.settingsPath)));
        QCOMPARE(ReadFile(app.settingsPath), before);
        QVERIFY(!app.mainWindow->isVisible());
    }

    void fullDiskRefusesTheSessionWriteAndKeepsTheSession_data() {
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("full tmpfs") << true;
        QTest::newRow("file size limit") << false;
    }

    void fullDiskRefusesTheSessionWriteAndKeepsTheSession() {
        QFETCH(bool, tmpfs);
        AppFixture app;
        const std::string dir = app.home.sessionsDir();
        std::optional<testing_support::SmallTmpfs> small;
        if (tmpfs) {
            small.emplace(dir, 64 * 1024);
            if (!small->mounted())
                QSKIP("a tmpfs cannot be mounted here");
        }
        const std::string content = "HostName=127.0.0.1\nUserName=root\n";
        WriteFile(dir + "/web", content);
        app.Start();
        app.mainWindow->core().OpenSession("web");
        Tfrm_InputUser& dialog = *app.loginDialog;
        dialog.controls().edt_UserName->setText("administrator");
        dialog.controls().cb_SaveName->setChecked(true);
        const auto before = Snapshot(dir);
        QString said;
        AnswerMessageBox("OK", &said);
        {
            std::optional<testing_support::FileSizeLimit> limit;
            if (tmpfs)
                small->Fill();
            else
                limit.emplace(0);
            QTest::mouseClick(dialog.controls().btn_Open, Qt::LeftButton);
        }
        QCOMPARE(said, QString("Failed to set data for 'UserName'"));
        QVERIFY(dialog.isVisible());
        if (tmpfs)
            fs::remove(dir + "/filler");
        QCOMPARE(Snapshot(dir), before);
        QCOMPARE(ReadFile(dir + "/web"), content);
        QCOMPARE(app.SettledLaunchCount(0), 0);
        dialog.controls().btn_Cancel->click();
    }

    void keyFileOthersCanReadIsRefusedWithAMessage() {
        AppFixture app;
        const std::string stored = platform::Protect("s3cret");
        WriteFile(app.home.sessionsDir() + "/web",
                  "HostName=h\nUserName=root\nUserPW=" + stored + "\n");
        WriteFile(app.home.sessionsDir() + "/plain", "HostName=p\n");
        const std::string key = app.home.root() + "/config/quorvel/key";
        QCOMPARE(chmod(key.c_str(), 0644), 0);
        const QString refused =
            QString("Refused the key file %1: it must be a file of your own that no one else "
                    "can read or write (chmod 600)")
                .arg(QString::fromStdString(key));
        app.Start();

        // Opening a session with a stored password, with Auto-Login and without.
        for (const bool autoLogin : {true, false}) {
            app.SetAutoLogin(autoLogin);
            QString said;
            AnswerMessageBox("OK", &said);
            RunAsUserAction([&] { app.mainWindow->core().OpenSession("web"); });
            QCOMPARE(said, refused);
            QVERIFY(!app.loginDialog->isVisible());
        }
        // Storing a new password for a session that has none.
        app.mainWindow->core().OpenSession("plain");
        QVERIFY(app.loginDialog->isVisible());
        app.loginDialog->controls().edt_UserPW->setText("n3w");
        app.loginDialog->controls().cb_SavePW->setChecked(true);
        QString said;
        AnswerMessageBox("OK", &said);
        QTest::mouseClick(app.loginDialog->controls().btn_Open, Qt::LeftButton);
        QCOMPARE(said, refused);
        app.loginDialog->controls().btn_Cancel->click();
        QCOMPARE(app.SessionFile("plain"), std::string("HostName=p\n"));

        QCOMPARE(app.SettledLaunchCount(0), 0);
        QVERIFY(app.SessionFile("web").find("UserPW=" + stored + "\n") != std::string::npos);
        QCOMPARE(platform_tests::ModeOf(key), mode_t(0644));
    }

    void puttyPathThatNamesNoProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("directory") << "directory";
        QTest::newRow("not executable") << "not executable";
        QTest::newRow("executable but no program") << "no program";
        QTest::newRow("a program that ends at once") << "ends";
    }

    void puttyPathThatNamesNoProgram() {
        QFETCH(QString, kind);
        AppFixture app(nullptr, {{"web", "HostName=h\nUserName=root\nUserPW=s3cret\n"}});
        const std::string path = app.home.root() + "/not-putty";
        if (kind == "directory")
            fs::create_directory(path);
        if (kind == "not executable")
            WriteFile(path, "#!/bin/sh\nexit 0\n");
        // The program that ends at once leaves its process number behind first.
        const std::string ranPath = app.home.root() + "/ran";
        if (kind == "no program" || kind == "ends") {
            WriteFile(path, kind == "ends" ? "#!/bin/sh\necho $$ >> " + ranPath + "\n"
                                           : std::string("\x7f") + "ELF junk");
            fs::permissions(path, fs::perms::owner_all);
        }
        WriteFile(app.settingsPath, "[PROGRAM]\nPUTTY=" + path + "\n[S-OPTION]\nAutoLogin=1\n");
        app.Start();
        app.mainWindow->core().OpenSession("web");
        app.mainWindow->core().cb_FastOpenClick("127.0.0.1");
        // A failed start is not reported: no message, and the program runs on.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!app.loginDialog->isVisible());
        if (kind == "ends") {
            // Both starts ran and ended; each is waited for, so its process goes.
            QVERIFY(QTest::qWaitFor([&] {
                const std::string ran = ReadFile(ranPath);
                return std::count(ran.begin(), ran.end(), '\n') == 2;
            }));
            std::istringstream ran(ReadFile(ranPath));
            for (pid_t pid; ran >> pid;) {
                const std::string proc = "/proc/" + std::to_string(pid);
                QVERIFY2(QTest::qWaitFor([&] { return !fs::exists(proc); }, 5000),
                         ReadFile(proc + "/stat").c_str());
            }
        }
        std::vector<pid_t> zombies;
        for (int wait = 0; wait < 100 && !(zombies = Zombies()).empty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        QCOMPARE(zombies, std::vector<pid_t>());
    }
};

REGISTER_TEST_CLASS(FaultsTest)
#include "faults_test.moc"
