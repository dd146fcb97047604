#include "app_fixture.h"

#include <QDialog>
#include <QDir>
#include <QListView>
#include <QTest>
#include <filesystem>
#include <unistd.h>

namespace {

// PuTTY's own lines, a line without "=", and a value holding "=".
const std::string kWeb = "Present=1\nHostName=10.9.8.7\nProtocol=ssh\nPortNumber=22\n"
                         "junk line\nRemoteCommand=a=b\nUserName=root\n";

bool Exists(const AppFixture& app, const std::string& file) {
    return std::filesystem::exists(app.home.sessionsDir() + "/" + file);
}

} // namespace

class MaintenanceTest : public QObject {
    Q_OBJECT

private slots:
    // The name shows with a replacement character; its bytes still go to the store.
    void aNameThatIsNotUtf8KeepsItsBytesThroughThePrompts() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"lat%E9", kWeb}});
        app.Start();
        app.mainWindow->controls().lbx_Sessions->setCurrentIndex(app.ListRow(0));
        WhenModal([](QWidget* prompt) { qobject_cast<QDialog*>(prompt)->accept(); });
        app.mainWindow->core().pm_s_renameClick(); // "OK" on the name as shown
        AnswerPrompts({{"Input Session Name", std::nullopt}});
        app.mainWindow->core().pm_s_copyClick();
        QCOMPARE(QDir(QString::fromStdString(app.home.sessionsDir())).entryList(QDir::Files),
                 QStringList{"lat%E9"});
        QCOMPARE(app.SessionFile("lat%E9"), kWeb);

        AnswerPrompts({{"Input Name", "lat2"}});
        app.mainWindow->core().pm_s_renameClick();
        QCOMPARE(app.SessionFile("lat2"), kWeb);
        QVERIFY(!Exists(app, "lat%E9"));
    }

    void renameCarriesEveryLine() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", kWeb}});
        app.Start();
        app.mainWindow->core().SelectedSession = "web";
        AnswerPrompts({{"Input Name", "web2"}});
        app.mainWindow->core().pm_s_renameClick();
        QVERIFY(!Exists(app, "web"));
        QCOMPARE(app.SessionFile("web2"), kWeb);
        QCOMPARE(app.ListEntries(), QStringList{"web2"});
    }

    void copyGetsTheNewHostAndLeavesTheSourceAlone() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", kWeb}});
        app.Start();
        app.mainWindow->core().SelectedSession = "web";
        AnswerPrompts({{"Input Session Name", "web-copy"}, {"Input Host Name", "127.0.0.1"}});
        app.mainWindow->core().pm_s_copyClick();
        QCOMPARE(app.SessionFile("web"), kWeb);
        std::string expected = kWeb;
        expected.replace(expected.find("10.9.8.7"), 8, "127.0.0.1");
        QCOMPARE(app.SessionFile("web-copy"), expected);
        QCOMPARE(app.ListEntries(), QStringList({"web", "web-copy"}));
    }

    void copyOrRenameOntoATakenNameChangesNothing() {
        const std::string db = "HostName=db.internal\n";
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", kWeb}, {"db", db}});
        app.Start();
        app.mainWindow->core().SelectedSession = "web";
        QString said;
        AnswerPrompts({{"Input Session Name", "db"}});
        AnswerMessageBox("OK", &said);
        app.mainWindow->core().pm_s_copyClick();
        QVERIFY(said.contains("already exists"));
        AnswerPrompts({{"Input Name", "db"}});
        AnswerMessageBox("OK");
        app.mainWindow->core().pm_s_renameClick();
        QCOMPARE(app.SessionFile("db"), db);
        QCOMPARE(app.SessionFile("web"), kWeb);
    }

    void cancelledPromptsChangeNothing() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", kWeb}});
        app.Start();
        app.mainWindow->core().SelectedSession = "web";
        AnswerPrompts({{"Input Session Name", std::nullopt}});
        app.mainWindow->core().pm_s_copyClick();
        AnswerPrompts({{"Input Name", std::nullopt}});
        app.mainWindow->core().pm_s_renameClick();
        QCOMPARE(app.ListEntries(), QStringList{"web"});
        QCOMPARE(app.SessionFile("web"), kWeb);
    }

    void deleteAsksFirst() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"my%20server", kWeb}});
        app.Start();
        app.mainWindow->core().SelectedSession = "my server";
        QString asked;
        AnswerMessageBox("&No", &asked);
        app.mainWindow->core().pm_s_deleteClick();
        QCOMPARE(asked, QString("Delete?"));
        QVERIFY(Exists(app, "my%20server"));
        AnswerMessageBox("&Yes");
        app.mainWindow->core().pm_s_deleteClick();
        QVERIFY(!Exists(app, "my%20server"));
        QVERIFY(app.ListEntries().isEmpty());
    }

    void namesAreAddressedThroughTheirEscapedKeys() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"my%20server", kWeb}});
        app.Start();
        app.mainWindow->core().SelectedSession = "my server";
        AnswerPrompts({{"Input Name", "it's"}});
        app.mainWindow->core().pm_s_renameClick();
        QCOMPARE(app.SessionFile("it%27s"), kWeb);
        QCOMPARE(app.ListEntries(), QStringList{"it's"});
    }

    void aTargetThatCannotBeCreatedIsReportedAndStops() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", kWeb}});
        app.Start();
        app.mainWindow->core().SelectedSession = "web";
        // Escaped for its file name, this name is far longer than a file name may be.
        const QString longName = "a" + QString(200, ' ');
        QString said;
        AnswerPrompts({{"Input Session Name", longName}});
        AnswerMessageBox("OK", &said);
        RunAsUserAction([&] { app.mainWindow->core().pm_s_copyClick(); });
        QCOMPARE(said, QString("Failed to create key \\Software\\SimonTatham\\PuTTY\\Sessions\\a" +
                               QString(200, ' ').replace(" ", "%20") + "."));
        QCOMPARE(app.ListEntries(), QStringList{"web"});
    }

    void exportSaysSavedOnlyWhenItWroteTheFile() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", kWeb}});
        app.Start();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QString::fromStdString(app.home.root())));
        QString said;
        AnswerMessageBox("OK", &said);
        app.mainWindow->core().pm_exportClick();
        QCOMPARE(said, QString("Saved"));
        QVERIFY(std::filesystem::file_size("putty.reg") > 0);

        std::filesystem::remove("putty.reg");
        std::filesystem::create_directory("putty.reg"); // nothing can be written there
        AnswerMessageBox("OK", &said);
        app.mainWindow->core().pm_exportClick();
        QCOMPARE(said, QString("Save Failed"));
        QDir::setCurrent(before);
    }
};

REGISTER_TEST_CLASS(MaintenanceTest)
#include "maintenance_test.moc"
