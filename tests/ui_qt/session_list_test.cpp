// The session list under the keyboard: a filter typed into it, and the keys that reach
// the session context menu's actions.

#include "app_fixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QTest>

namespace {

const std::map<std::string, std::string> kSessions = {
    {"alpha%20one", "HostName=a.example\n"},  {"Beta", "HostName=b.example\n"},
    {"Bob%27s%20box", "HostName=10.1.1.1\n"}, {"db+cache", "HostName=d.example\n"},
    {"Zx", "HostName=z.example\n"},
};

// The name of the list's selected row, as the list shows it; empty for none.
QString SelectedRow(const AppFixture& app) {
    const QModelIndexList selected =
        app.mainWindow->controls().lbx_Sessions->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? selected.constFirst().data().toString() : QString();
}

QStringList SessionFiles(const AppFixture& app) {
    return QDir(QString::fromStdString(app.home.sessionsDir())).entryList(QDir::Files);
}

} // namespace

class SessionListTest : public QObject {
    Q_OBJECT

private slots:
    void typedLettersFilterTheListAndTheBestMatchOpens() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        app.mainWindow->show();
        QListView* list = app.mainWindow->controls().lbx_Sessions;
        QLabel* line = app.mainWindow->controls().lbl_Filter;
        list->setFocus();
        QVERIFY(!line->isVisible());

        QTest::keyClicks(list, "B");
        QCOMPARE(app.ListEntries(), QStringList({"Beta", "Bob's box", "db+cache"}));
        QCOMPARE(SelectedRow(app), QString("Beta"));
        QTest::keyClicks(list, "o");
        QCOMPARE(app.ListEntries(), QStringList({"Bob's box"}));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QString("Filter: Bo"));

        // The arrow keys move within what is shown; Enter opens the entry there.
        QTest::keyClick(list, Qt::Key_Backspace);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(SelectedRow(app), QString("Bob's box"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(app.mainWindow->core().OpenedSession, std::string("Bob's box"));
        QVERIFY(app.loginDialog->isVisible());
        app.loginDialog->reject();

        // Hosts are found once read, off the window's thread.
        QTest::keyClick(list, Qt::Key_Backspace);
        QVERIFY(!line->isVisible());
        QTest::keyClicks(list, "example z");
        QTRY_COMPARE(app.ListEntries(), QStringList({"Zx"}));
        QCOMPARE(SelectedRow(app), QString("Zx"));

        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!app.mainWindow->isVisible());
        QVERIFY(!line->isVisible());
        QCOMPARE(app.ListEntries().size(), 5);
    }

    void deleteAndF2ActOnTheSelectedEntry() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        app.mainWindow->show();
        QListView* list = app.mainWindow->controls().lbx_Sessions;
        list->setFocus();
        QTest::keyClicks(list, "zx");
        AnswerPrompts({{"Input Name", "Zy"}});
        QTest::keyClick(list, Qt::Key_F2);
        QVERIFY(SessionFiles(app).contains("Zy"));
        QVERIFY(!SessionFiles(app).contains("Zx"));

        QTest::keyClick(list, Qt::Key_Backspace);
        QCOMPARE(SelectedRow(app), QString("Zy"));
        QString asked;
        AnswerMessageBox("&Yes", &asked);
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(asked, QString("Delete?"));
        QVERIFY(!SessionFiles(app).contains("Zy"));
        QCOMPARE(SessionFiles(app).size(), 4);
    }

    void theMenuKeyAndShiftF10OpenTheSessionMenuAtTheSelection() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        app.mainWindow->show();
        QListView* list = app.mainWindow->controls().lbx_Sessions;
        QMenu* menu = app.mainWindow->controls().pm_SelectSession;
        list->setFocus();
        QTest::keyClicks(list, "db");
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                                  {Qt::Key_F10, Qt::ShiftModifier}};
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(list, key, modifiers);
            QVERIFY(menu->isVisible());
            const QPoint row =
                list->viewport()->mapToGlobal(list->visualRect(app.ListRow(0)).center());
            QVERIFY2(std::abs(menu->pos().y() - row.y()) <
                         3 * list->visualRect(app.ListRow(0)).height(),
                     "the menu opens beside the selected entry");
            menu->hide();
        }
        // Its "&Rename" then acts on that entry.
        QCOMPARE(app.mainWindow->core().SelectedSession, std::string("db+cache"));
    }

    // Ctrl and a click take the highlight from the selected entry: the keys then act on
    // nothing, though the session is still remembered.
    void aHighlightTakenAwayLeavesTheKeysNothingToActOn() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        app.mainWindow->show();
        QListView* list = app.mainWindow->controls().lbx_Sessions;
        list->setFocus();
        const QPoint beta = list->visualRect(app.ListRow(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, beta);
        QVERIFY(app.mainWindow->core().EntryHighlighted());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, beta);
        QCOMPARE(SelectedRow(app), QString());
        QVERIFY(!app.mainWindow->core().EntryHighlighted());
        QCOMPARE(app.mainWindow->core().SelectedSession, std::string("Beta"));
        QTest::keyClick(list, Qt::Key_Menu);
        QVERIFY(!app.mainWindow->controls().pm_SelectSession->isVisible());
    }
};

REGISTER_TEST_CLASS(SessionListTest)
#include "session_list_test.moc"
