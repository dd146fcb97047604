#include "app_fixture.h"

#include "app/design.h"
#include "app/usage_store.h"

#include "support/write_refusal.h"
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const std::map<std::string, std::string> kNamedSessions = {
    // File names as PuTTY for Unix writes them.
    {"alpha%20one", "HostName=a\n"}, {"Beta", "HostName=b\n"}, {"Bob%27s%20box", "HostName=c\n"},
    {"db+cache", "HostName=d\n"},    {"Zx", "HostName=e\n"},   {"caf%C3%A9", "HostName=f\n"},
};

// Keys go where the keyboard focus is, as they do on a desktop.
void Press(QWidget* control, Qt::Key key) {
    control->setFocus();
    QTest::keyClick(control, key);
}

void TypeAndEnter(Tfrm_Main& window, const QString& text) {
    window.controls().cb_FastOpen->lineEdit()->setText(text);
    Press(window.controls().cb_FastOpen, Qt::Key_Return);
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void listsSessionsSortedInListAndSubmenu() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kNamedSessions);
        app.Start();
        const QStringList expected = {"alpha one", "Beta", "Bob's box", "café", "db+cache", "Zx"};
        QCOMPARE(app.ListEntries(), expected);
        // The submenu makes its items only when it is first opened, even given idle time:
        // idle work queued at start has its turn before a zero timer started now.
        bool idleTurnCame = false;
        QTimer::singleShot(0, [&] { idleTurnCame = true; });
        QTRY_VERIFY(idleTurnCame);
        QVERIFY(app.mainWindow->controls().sessionsMenu->menu()->actions().isEmpty());
        QCOMPARE(app.SubmenuCaptions(), expected);
        // Entries carry the name's own bytes, which every operation uses.
        QCOMPARE(app.ListRow(3).data(Qt::UserRole).toByteArray(), QByteArray("caf\xc3\xa9"));

        app.mainWindow->core().RefreshSessions();
        QCOMPARE(app.ListEntries(), expected);
        QCOMPARE(app.SubmenuCaptions(), expected);

        // Once opened, the submenu also catches up in idle time, unopened again, after the
        // sessions grow and after they shrink.
        const auto idleCaptions = [&] {
            QStringList captions;
            for (const QAction* item : app.mainWindow->controls().sessionsMenu->menu()->actions())
                captions << item->text();
            return captions;
        };
        testing_support::WriteFile(app.home.sessionsDir() + "/Aa", "HostName=g\n");
        app.mainWindow->core().RefreshSessions();
        QTRY_COMPARE(idleCaptions(), QStringList("Aa") + expected);
        for (const char* file : {"Aa", "Beta", "Zx"})
            std::remove((app.home.sessionsDir() + "/" + file).c_str());
        app.mainWindow->core().RefreshSessions();
        QTRY_COMPARE(idleCaptions(), QStringList({"alpha one", "Bob's box", "café", "db+cache"}));
    }

    void selectionSurvivesRefreshAndRightClickBelowEntriesClearsIt() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kNamedSessions);
        app.Start();
        QListView* list = app.mainWindow->controls().lbx_Sessions;
        list->setCurrentIndex(app.ListRow(1));
        QCOMPARE(app.mainWindow->core().SelectedSession, std::string("Beta"));
        Press(list, Qt::Key_F5);
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(app.mainWindow->core().SelectedSession, std::string("Beta"));

        app.mainWindow->resize(162, 400);
        app.mainWindow->show();
        QCoreApplication::processEvents();
        app.mainWindow->lbx_SessionsMouseDown(Qt::RightButton, QPoint(5, list->height() - 3));
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!app.mainWindow->controls().pm_SelectSession->isVisible());
        QCOMPARE(app.mainWindow->core().SelectedSession, std::string("Beta"));

        const QPoint onBob = list->visualRect(app.ListRow(2)).center();
        app.mainWindow->lbx_SessionsMouseDown(Qt::RightButton, onBob);
        QCOMPARE(app.mainWindow->core().SelectedSession, std::string("Bob's box"));
        QVERIFY(app.mainWindow->controls().pm_SelectSession->isVisible());
        app.mainWindow->controls().pm_SelectSession->hide();
    }

    void quickConnectStartsPuttyWithSeparateArguments() {
        AppFixture app;
        app.Start();
        TypeAndEnter(*app.mainWindow, "telnet://127.0.0.1:23");
        const auto launches = app.Launches(1);
        QCOMPARE(launches.size(), size_t(1));
        QCOMPARE(launches[0], QStringList({"arg:-telnet", "arg:-P", "arg:23", "arg:127.0.0.1"}));
        QCOMPARE(app.mainWindow->controls().cb_FastOpen->count(), 1);
    }

    void earlierAddressesFillTheListButLeaveTheStartingText() {
        AppFixture app;
        testing_support::WriteFile(app::UsageFilePath(app.settingsPath),
                                   "Quorvel usage 1\nhistory 10.0.0.1\nhistory b.example\n");
        app.Start();
        QComboBox* box = app.mainWindow->controls().cb_FastOpen;
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(1), QStringLiteral("b.example"));
        QCOMPARE(box->currentText(), QString::fromLatin1(app::kFastOpenText));
    }

    void quickConnectStartsOnlyWhenAsked() {
        AppFixture app;
        app.Start();
        QComboBox* box = app.mainWindow->controls().cb_FastOpen;
        TypeAndEnter(*app.mainWindow, "10.0.0.1");
        TypeAndEnter(*app.mainWindow, "10.0.0.1");
        QCOMPARE(box->count(), 2);
        QCOMPARE(int(app.Launches(2).size()), 2);

        // Stepping through the history, a held Enter's repeats and an empty box start nothing.
        box->lineEdit()->setText("host-x");
        Press(box, Qt::Key_Up);
        Press(box, Qt::Key_Down);
        QTest::sendKeyEvent(QTest::Press, box, Qt::Key_Return, '\r', Qt::NoModifier, -1);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
        QApplication::sendEvent(box, &repeat);
        box->lineEdit()->clear();
        Press(box, Qt::Key_Return);
        QCOMPARE(app.SettledLaunchCount(3), 3);
        QCOMPARE(box->count(), 3);
    }

    void aPickFromTheOpenListStartsPuttyByKeyboardOrMouse() {
        AppFixture app;
        app.Start();
        app.mainWindow->show();
        QComboBox* box = app.mainWindow->controls().cb_FastOpen;
        TypeAndEnter(*app.mainWindow, "a.example");
        TypeAndEnter(*app.mainWindow, "b.example");
        QCOMPARE(int(app.Launches(2).size()), 2);

        // Alt+Down opens the list, Up steps to the first entry, Enter picks it.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Up);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCOMPARE(app.SettledLaunchCount(3), 3);
        QCOMPARE(app.Launches(3)[2], QStringList({"arg:-ssh", "arg:a.example"}));

        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        const QRect second = box->view()->visualRect(box->model()->index(1, 0));
        QTest::mouseClick(box->view()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(app.SettledLaunchCount(4), 4);
        QCOMPARE(app.Launches(4)[3], QStringList({"arg:-ssh", "arg:b.example"}));
    }

    void missingSettingsAsksForPuttyAndCancelEnds() {
        AppFixture app(nullptr);
        QString title;
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        app.Start();
        QCOMPARE(title, QString("Input PuTTY.exe"));
        QVERIFY(app.mainWindow->core().EndRequested());
        QCOMPARE(app.mainWindow->size(), QSize(162, 270));
        QCOMPARE(app.mainWindow->pos(), QPoint(192, 107));
        QVERIFY(!app.mainWindow->controls().pm_AutoLogin->isChecked());
        const std::string written = testing_support::ReadFile(app.settingsPath);
        QVERIFY2(written.find("[PROGRAM]\nPUTTY=\n") == 0, written.c_str());
    }

    void storedGeometryAndOptionsAreRestoredAndSavedInOrder() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n[LOCATION]\nWidth=$100\nHeight=300\nLeft=10\n"
                       "Top=x20\n[S-OPTION]\nAutoLogin=2\nHideOnStartup=yes\n");
        app.Start();
        QCOMPARE(app.mainWindow->size(), QSize(256, 300));
        QCOMPARE(app.mainWindow->pos(), QPoint(10, 32));
        QVERIFY(app.mainWindow->controls().pm_AutoLogin->isChecked());
        QVERIFY(!app.mainWindow->controls().pm_HideOnStartup->isChecked());
        QCOMPARE(app.mainWindow->windowTitle(), QString("Quorvel V.0.1.8"));
        QCOMPARE(app.mainWindow->controls().TrayIcon->toolTip(), QString("Quorvel V.0.1.8"));

        app.mainWindow->controls().pm_HideOnStartup->trigger();
        app.mainWindow->core().FormCloseQuery();
        const QString expected = QString("[PROGRAM]\nPUTTY=%1\n[LOCATION]\nWidth=256\nHeight=300\n"
                                         "Left=10\nTop=32\n[S-OPTION]\nAutoLogin=1\n"
                                         "HideOnStartup=1\n")
                                     .arg(testing_support::kPuttyRecorder);
        QCOMPARE(QString::fromStdString(testing_support::ReadFile(app.settingsPath)), expected);
    }

    void escHidesAndSavesGeometryF5Reloads() {
        AppFixture app;
        app.Start();
        app.mainWindow->show();
        testing_support::WriteFile(app.home.sessionsDir() + "/late", "HostName=x\n");
        Press(app.mainWindow->controls().cb_FastOpen, Qt::Key_F5);
        QCOMPARE(app.ListEntries(), QStringList{"late"});
        Press(app.mainWindow->controls().lbx_Sessions, Qt::Key_Escape);
        QVERIFY(!app.mainWindow->isVisible());
        const std::string written = testing_support::ReadFile(app.settingsPath);
        QVERIFY2(written.find("[LOCATION]\nWidth=162\nHeight=270\nLeft=192\nTop=107\n") !=
                     std::string::npos,
                 written.c_str());
    }

    void unwritableSettingsShowTheErrorAndTheProgramGoesOn() {
        AppFixture app;
        app.Start();
        const platform_tests::ReadOnly readOnly(app.settingsPath);
        if (!readOnly.active())
            QSKIP("this file system cannot make a file read-only for this user");
        app.mainWindow->show();
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        Press(app.mainWindow->controls().lbx_Sessions, Qt::Key_Escape);
        QCOMPARE(text,
                 QString("Unable to write to %1.").arg(QString::fromStdString(app.settingsPath)));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(!app.mainWindow->isVisible());
    }

    // The error box is drawn and answered before the program ends.
    void aRefusedWriteAtCloseIsShownBeforeTheEnd() {
        AppFixture app;
        app.Start();
        const platform_tests::ReadOnly readOnly(app.settingsPath);
        if (!readOnly.active())
            QSKIP("this file system cannot make a file read-only for this user");
        QString text;
        bool drawn = false;
        WhenModal([&](QWidget* modal) {
            drawn = modal->isVisible();
            text = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->accept();
        });
        QTimer::singleShot(0, [&] { app.Item("pm_Exit")->trigger(); });
        QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });
        // The program's own loop, which its close ends once the box is gone.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(drawn);
        QCOMPARE(text,
                 QString("Unable to write to %1.").arg(QString::fromStdString(app.settingsPath)));
    }

    void protocolItemsAllowNoneChecked() {
        AppFixture app;
        app.Start();
        Tfrm_Main& window = *app.mainWindow;
        window.controls().pm_p_SSH->trigger();
        for (QAction* item : window.findChild<QMenu*>("pm_Protocol")->actions())
            QVERIFY(!item->isChecked());
        TypeAndEnter(window, "example.org");
        // Records arrive as the stand-ins end, so each start is awaited before the next.
        QCOMPARE(app.Launches(1).size(), size_t(1));
        app.Item("pm_p_Telnet")->trigger();
        app.Item("pm_p_Raw")->trigger();
        QVERIFY(app.Item("pm_p_Raw")->isChecked() && !app.Item("pm_p_Telnet")->isChecked());
        TypeAndEnter(window, "example.org");
        QCOMPARE(app.Launches(2).size(), size_t(2));
        app.Item("pm_New")->trigger();
        const auto launches = app.Launches(3);
        QCOMPARE(launches[0], QStringList({"arg:example.org"}));
        QCOMPARE(launches[1], QStringList({"arg:-raw", "arg:example.org"}));
        QCOMPARE(launches[2], QStringList());
    }

    void aboutBoxShowsTheVersion() {
        AppFixture app;
        app.Start();
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::Critical;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        app.mainWindow->controls().pm_About->trigger();
        QCOMPARE(caption, QString("Quorvel"));
        QVERIFY2(text.startsWith("V.0.1.8\n\n"), qPrintable(text));
        QCOMPARE(icon, QMessageBox::NoIcon);
    }

    void quickConnectBoxFollowsItsPanelWidth() {
        AppFixture app;
        app.Start();
        app.mainWindow->show();
        app.mainWindow->resize(300, 270);
        QCoreApplication::processEvents();
        QCOMPARE(app.mainWindow->controls().cb_FastOpen->width(),
                 app.mainWindow->controls().pnl_FastOpen->width() - 19);
    }
};

REGISTER_TEST_CLASS(MainWindowTest)
#include "main_window_test.moc"
