// The tray's "&Sessions" submenu nested by GroupSeparator: each menu gets its items as it
// first opens, groups first, a group's own items only once it opens, and an item deep in
// a group opens its whole name by its bytes; a refresh leaves the groups to be made anew.

#include "app_fixture.h"

#include "support/test_home.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

constexpr const char* kLogin = "UserName=u\nUserPW=pw\n";

// A menu's items as the user finds them on opening it.
QList<QAction*> Open(QMenu* menu) {
    emit menu->aboutToShow();
    return menu->actions();
}

QStringList Captions(const QList<QAction*>& items) {
    QStringList captions;
    for (const QAction* item : items)
        captions << (item->isSeparator() ? QStringLiteral("<line>")
                     : item->menu()      ? item->text() + QStringLiteral(" >")
                                         : item->text());
    return captions;
}

} // namespace

class SessionsMenuTest : public QObject {
    Q_OBJECT

private slots:
    void groupsAreMadeAsTheyOpenAndOpenTheWholeName() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n[S-OPTION]\nAutoLogin=1\nGroupSeparator=/\n",
                       {{"lab", kLogin},
                        {"lab%FF%2F-", kLogin},
                        {"lab%FF%2Fbox", kLogin},
                        {"prod", kLogin},
                        {"prod%2Fweb%2F01", kLogin},
                        {"prod%2Fweb%2F02", kLogin}});
        app.Start();
        QCOMPARE(app.ListEntries(), QStringList({"lab", "lab\uFFFD/-", "lab\uFFFD/box", "prod",
                                                 "prod/web/01", "prod/web/02"}));
        QMenu* top = app.mainWindow->controls().sessionsMenu->menu();
        QVERIFY(top->actions().isEmpty());

        const QList<QAction*> groups = Open(top);
        QCOMPARE(Captions(groups), QStringList({"lab\uFFFD >", "prod >", "lab", "prod"}));
        QVERIFY(groups[1]->menu()->actions().isEmpty());
        QCOMPARE(Captions(Open(groups[0]->menu())), QStringList({"<line>", "box"}));
        const QList<QAction*> prod = Open(groups[1]->menu());
        QCOMPARE(Captions(prod), QStringList({"web >"}));
        const QList<QAction*> web = Open(prod[0]->menu());
        QCOMPARE(Captions(web), QStringList({"01", "02"}));
        // Opened again, a menu keeps the items it has.
        QCOMPARE(Open(prod[0]->menu()), web);

        web[1]->trigger();
        groups[0]->menu()->actions()[1]->trigger();
        // Each open runs once the menu is done with its click, as an event of its own.
        QCoreApplication::sendPostedEvents();
        const std::string record = testing_support::WaitForRecord(app.recordPath, 2, 10);
        QVERIFY2(record.find("arg:-load\narg:prod/web/02\n") != std::string::npos, record.c_str());
        QVERIFY2(record.find("arg:-load\narg:lab\xff/box\n") != std::string::npos, record.c_str());

        // A refresh leaves an empty submenu, which fills again as it opens.
        app.mainWindow->core().RefreshSessions();
        top = app.mainWindow->controls().sessionsMenu->menu();
        QVERIFY(top->actions().isEmpty());
        QCOMPARE(Captions(Open(top)), QStringList({"lab\uFFFD >", "prod >", "lab", "prod"}));
    }
};

REGISTER_TEST_CLASS(SessionsMenuTest)
#include "sessions_menu_test.moc"
