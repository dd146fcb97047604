#include "app_fixture.h"

#include "app/login_dialog.h"
#include "platform/protect.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

struct Stored {
    const char* userName;
    const char* userPW; // "protect:" stores the rest in the protected form
};

std::string SessionText(const Stored& stored) {
    std::string text = "HostName=127.0.0.1\nProtocol=ssh\n";
    if (*stored.userName)
        text += std::string("UserName=") + stored.userName + "\n";
    std::string pw = stored.userPW;
    if (pw.rfind("protect:", 0) == 0)
        pw = platform::Protect(pw.substr(8));
    if (!pw.empty())
        text += "UserPW=" + pw + "\n";
    return text;
}

} // namespace

class LoginTest : public QObject {
    Q_OBJECT

private slots:
    void opening_data() {
        QTest::addColumn<bool>("autoLogin");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("userPW");
        // Empty when the dialog must ask; otherwise the launch expected at once.
        QTest::addColumn<QStringList>("launch");
        QTest::addColumn<QString>("focus");

        const QStringList full = {"arg:-load",   "arg:web",       "arg:-l",       "arg:root",
                                  "arg:-pwfile", "arg:/dev/fd/3", "pwfile:s3cret"};
        QTest::newRow("auto, both stored") << true << "root"
                                           << "protect:s3cret" << full << "";
        QTest::newRow("auto, plain-text password") << true << "root"
                                                   << "s3cret" << full << "";
        QTest::newRow("auto, only user name") << true << "root"
                                              << "" << QStringList() << "edt_UserPW";
        QTest::newRow("auto, nothing stored") << true << ""
                                              << "" << QStringList() << "edt_UserName";
        QTest::newRow("no auto, both stored") << false << "root"
                                              << "protect:s3cret" << QStringList() << "btn_Open";
        QTest::newRow("auto, password that cannot be turned back")
            << true << "root"
            << "QVPW1:AAAA" << QStringList() << "edt_UserPW";
    }

    void opening() {
        QFETCH(bool, autoLogin);
        QFETCH(QString, userName);
        QFETCH(QString, userPW);
        QFETCH(QStringList, launch);
        QFETCH(QString, focus);
        AppFixture app;
        const std::string name = userName.toStdString(), pw = userPW.toStdString();
        testing_support::WriteFile(app.home.sessionsDir() + "/web",
                                   SessionText({name.c_str(), pw.c_str()}));
        app.Start();
        app.SetAutoLogin(autoLogin);
        app.mainWindow->core().OpenSession("web");

        Tfrm_InputUser& dialog = *app.loginDialog;
        if (!launch.isEmpty()) {
            QVERIFY(!dialog.isVisible());
            const auto launches = app.Launches(1);
            QCOMPARE(launches.size(), size_t(1));
            QStringList got = launches[0];
            // The pipe's descriptor number is the platform's choice.
            QVERIFY(got.size() > 5 && got[5].startsWith("arg:/dev/fd/"));
            got[5] = "arg:/dev/fd/3";
            QCOMPARE(got, launch);
            return;
        }
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.controls().edt_UserName->text(), userName);
        QCOMPARE(dialog.controls().cb_SaveName->isChecked(), !userName.isEmpty());
        const bool pwShown = !dialog.controls().edt_UserPW->text().isEmpty();
        QCOMPARE(dialog.controls().cb_SavePW->isChecked(), pwShown);
        QVERIFY(!dialog.controls().edt_UserPW->text().startsWith("QVPW1:"));
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QCOMPARE(dialog.controls().edt_UserPW->echoMode(), QLineEdit::Password);

        // Enter from where the focus is walks to the launch.
        for (int step = 0; step < 4 && dialog.isVisible(); ++step) {
            QWidget* focused = dialog.focusWidget();
            if (focused == dialog.controls().edt_UserPW &&
                dialog.controls().edt_UserPW->text().isEmpty())
                dialog.controls().edt_UserPW->setText("typed");
            QTest::keyClick(focused, Qt::Key_Return);
        }
        const auto launches = app.Launches(1);
        QCOMPARE(launches.size(), size_t(1));
        QCOMPARE(launches[0].mid(0, 2), QStringList({"arg:-load", "arg:web"}));
        QVERIFY(dialog.controls().edt_UserName->text().isEmpty() &&
                dialog.controls().edt_UserPW->text().isEmpty());
        QVERIFY(!dialog.controls().cb_SaveName->isChecked() &&
                !dialog.controls().cb_SavePW->isChecked());
    }

    // The key to the stored password moved into a keyring that no one answers for now.
    void aKeyOutOfReachIsSaidOnALineOfItsOwn() {
        AppFixture app;
        testing_support::WriteFile(app.home.sessionsDir() + "/web",
                                   SessionText({"root", "protect:s3cret"}));
        testing_support::WriteFile(app.home.sessionsDir() + "/db", SessionText({"dba", ""}));
        QVERIFY(QFile::remove(QString::fromStdString(app.home.root() + "/config/quorvel/key")));
        app.Start();
        app.SetAutoLogin(true);
        Tfrm_InputUser& dialog = *app.loginDialog;
        QLabel* notice = dialog.controls().lbl_Notice;

        app.mainWindow->core().OpenSession("web");
        QVERIFY(dialog.isVisible());
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QString::fromLatin1(app::kKeyringUnreachableNotice));
        QVERIFY(dialog.controls().edt_UserPW->text().isEmpty());
        // The whole text, in its lines, beside the buttons.
        QVERIFY2(notice->heightForWidth(notice->width()) <= notice->height(),
                 qPrintable(QStringLiteral("%1 high at %2 wide, open at %3")
                                .arg(notice->heightForWidth(notice->width()))
                                .arg(notice->width())
                                .arg(dialog.controls().btn_Open->x())));
        QVERIFY(notice->geometry().right() < dialog.controls().btn_Open->x());
        QVERIFY(notice->geometry().bottom() < dialog.height());
        dialog.controls().btn_Cancel->click();

        app.mainWindow->core().OpenSession("db");
        QVERIFY(dialog.isVisible());
        QVERIFY(!notice->isVisible());
        dialog.controls().btn_Cancel->click();
    }

    void dialogStoresTheNameAsTypedAndThePasswordProtected() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n",
                       {{"web", "HostName=127.0.0.1\nUserPW=plain\nPortNumber=22\n"}});
        app.Start();
        app.mainWindow->core().OpenSession("web");
        Tfrm_InputUser& dialog = *app.loginDialog;
        QCOMPARE(dialog.controls().edt_UserPW->text(), QString("plain"));
        dialog.controls().edt_UserName->setText("admin");
        dialog.controls().cb_SaveName->setChecked(true);
        dialog.controls().edt_UserPW->setText("n3w pass");
        dialog.controls().btn_Open->click();
        QVERIFY(!dialog.isVisible());

        const std::string file = app.SessionFile("web");
        QVERIFY2(file.find("UserName=admin\n") != std::string::npos, file.c_str());
        QVERIFY2(file.find("n3w pass") == std::string::npos, file.c_str());
        const auto at = file.find("UserPW=");
        const std::string stored = file.substr(at + 7, file.find('\n', at) - at - 7);
        QCOMPARE(platform::Unprotect(stored).value_or(""), std::string("n3w pass"));
        QVERIFY(file.find("PortNumber=22\n") != std::string::npos);
        const auto launches = app.Launches(1);
        QVERIFY(launches[0].contains("pwfile:n3w pass"));
        QVERIFY(!launches[0].contains("arg:n3w pass"));
    }

    void aRefusedWriteIsShownAndTheDialogStaysOpen() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", "HostName=127.0.0.1\n"}});
        app.Start();
        app.mainWindow->core().OpenSession("web");
        Tfrm_InputUser& dialog = *app.loginDialog;
        // A line break cannot be stored in a session file.
        dialog.controls().edt_UserName->setText("root\nPortNumber=1");
        dialog.controls().cb_SaveName->setChecked(true);
        QString said;
        AnswerMessageBox("OK", &said);
        QTest::mouseClick(dialog.controls().btn_Open, Qt::LeftButton);
        // No "." follows a quote mark.
        QCOMPARE(said, QString("Failed to set data for 'UserName'"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(app.SessionFile("web"), std::string("HostName=127.0.0.1\n"));
        QCOMPARE(app.SettledLaunchCount(0), 0);
    }

    void cancelEscAndCloseStartNothing() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", "UserName=root\n"}});
        app.Start();
        Tfrm_InputUser& dialog = *app.loginDialog;
        // An earlier open through "&OPEN" does not carry over to the next closing.
        app.mainWindow->core().OpenSession("web");
        dialog.controls().btn_Open->click();
        QCOMPARE(int(app.Launches(1).size()), 1);

        app.mainWindow->core().OpenSession("web");
        dialog.controls().btn_Cancel->click();
        app.mainWindow->core().OpenSession("web");
        QTest::keyClick(dialog.controls().edt_UserName, Qt::Key_Escape);
        app.mainWindow->core().OpenSession("web");
        dialog.close();
        app.mainWindow->core().OpenSession("web");
        app.mainWindow->core().QueryEndSession(); // the desktop session ending asks the dialog too
        QCOMPARE(app.SettledLaunchCount(1), 1);
        QVERIFY(dialog.controls().edt_UserName->text().isEmpty());
    }

    void missingKeyOpensTheNameAsAnAddress() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", {{"web", "UserName=root\nUserPW=pw\n"}});
        app.Start();
        app.mainWindow->core().OpenSession("web");
        app.loginDialog->controls().btn_Cancel->click();
        // The dialog shows what the previous open read; nothing is written anywhere.
        app.mainWindow->core().OpenSession("telnet://127.0.0.1:2323");
        QCOMPARE(app.loginDialog->controls().edt_UserName->text(), QString("root"));
        app.loginDialog->controls().btn_Open->click();
        QCOMPARE(app.Launches(1)[0],
                 QStringList({"arg:-telnet", "arg:-P", "arg:2323", "arg:127.0.0.1"}));
    }

    void aSecondRequestLeavesTheOpenDialogAlone() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n",
                       {{"web", "UserName=root\n"}, {"db", "UserName=dba\nUserPW=pw\n"}});
        app.Start();
        app.mainWindow->core().OpenSession("web");
        app.loginDialog->controls().edt_UserPW->setText("typed");
        app.SetAutoLogin(true);
        app.mainWindow->core().OpenSession("db"); // both stored: starts at once
        QCOMPARE(app.Launches(1).size(), size_t(1));
        app.SetAutoLogin(false);
        app.mainWindow->core().OpenSession("db"); // would need the dialog: it is busy
        QCOMPARE(app.mainWindow->core().OpenedSession, std::string("web"));
        QCOMPARE(app.loginDialog->controls().edt_UserName->text(), QString("root"));
        QCOMPARE(app.loginDialog->controls().edt_UserPW->text(), QString("typed"));
        app.loginDialog->controls().btn_Open->click();
        const auto launches = app.Launches(2);
        QCOMPARE(launches[0].mid(0, 4), QStringList({"arg:-load", "arg:db", "arg:-l", "arg:dba"}));
        QCOMPARE(launches[1].mid(0, 4),
                 QStringList({"arg:-load", "arg:web", "arg:-l", "arg:root"}));
    }

    void submenuEntryOpensByItsStoredBytes() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n",
                       {{"Bob%27s%20%26box", "UserName=bob\nUserPW=pw\n"}});
        app.Start();
        app.SetAutoLogin(true);
        const auto items = app.SubmenuItems();
        QCOMPARE(items.size(), 1);
        items[0]->trigger();
        // The open runs once the menu is done with its click, as an event of its own.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(app.Launches(1)[0].mid(0, 2), QStringList({"arg:-load", "arg:Bob's &box"}));
    }
};

REGISTER_TEST_CLASS(LoginTest)
#include "login_test.moc"
