// The windows as a user meets them on a desktop: an X server, openbox and an XEmbed tray
// (trayer) of the test's own, every key and click sent through the X server (xdotool), so
// that focus, activation, modality and the tray are the window manager's and Qt's own.

#include "app_fixture.h"
#include "support/openbox.h"
#include "support/test_home.h"
#include "support/tray_host.h"
#include "support/x_windows.h"
#include "support/xvfb.h"
#include "ui/qt/error_handler.h"

#include <QComboBox>
#include <QDialog>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

using testing_support::ActiveWindow;
using testing_support::Xdotool;

namespace {

const std::map<std::string, std::string> kSessions = {{"web", "HostName=h\n"},
                                                      {"db", "HostName=d\n"}};

QString Xprop(const QStringList& arguments) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), arguments);
    xprop.waitForFinished();
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

// The window manager's name as its supporting window gives it, `name` while this lives.
class WindowManagerNamed {
public:
    explicit WindowManagerNamed(const QString& name)
        : m_window(Xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                       .section(u'#', 1)
                       .trimmed()) {
        Set(name);
    }
    ~WindowManagerNamed() { Set(QStringLiteral("Openbox")); }

private:
    void Set(const QString& name) {
        Xprop({QStringLiteral("-id"), m_window, QStringLiteral("-f"),
               QStringLiteral("_NET_WM_NAME"), QStringLiteral("8u"), QStringLiteral("-set"),
               QStringLiteral("_NET_WM_NAME"), name});
    }
    QString m_window;
};

bool IsActive(QWidget* window) {
    return QApplication::activeWindow() == window &&
           ActiveWindow() == QString::number(window->winId());
}

void Keys(const QString& keys) {
    Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
            keys.split(u' '));
}

void ClickAt(const QPoint& point, int button = 1) {
    Xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
             QStringLiteral("click"), QString::number(button)});
}

void MoveTo(const QPoint& point) {
    Xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

QPoint ItemCenter(QMenu* menu, const char* name) {
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name));
    if (!item) // a submenu's own item is found through its menu
        for (QAction* action : menu->actions())
            if (action->menu() && action->menu()->objectName() == QLatin1String(name))
                item = action;
    return menu->mapToGlobal(menu->actionGeometry(item).center());
}

// The window the user works in: shown, active, the list focused with its first entry
// highlighted.
void ShowAndFocusList(AppFixture& app) {
    Tfrm_Main& window = *app.mainWindow;
    window.core().ShowMainWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_VERIFY(IsActive(&window));
    QListView* list = window.controls().lbx_Sessions;
    list->setFocus();
    list->setCurrentIndex(app.ListRow(0));
    QVERIFY(window.core().EntryHighlighted());
}

enum class Wait { LoginDialog, Question, Prompt, Message, ErrorBox, Chooser };

enum class Forward { TrayDoubleClick, HotKey, ShowOption, OpenOption, LaterCopy };

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // While the program waits for an answer, the tray icon opens its menu, "&Sessions"
    // opens, and an item chosen there runs: "&Refresh" lists a session added meanwhile.
    void trayMenuStaysLiveWhileTheProgramWaits_data() {
        QTest::addColumn<Wait>("wait");
        QTest::newRow("login dialog") << Wait::LoginDialog;
        QTest::newRow("Delete's question") << Wait::Question;
        QTest::newRow("Rename's prompt") << Wait::Prompt;
        QTest::newRow("About's message") << Wait::Message;
        QTest::newRow("error box") << Wait::ErrorBox;
        QTest::newRow("chooser") << Wait::Chooser;
    }

    void trayMenuStaysLiveWhileTheProgramWaits() {
        QFETCH(Wait, wait);
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        ShowAndFocusList(app);
        Tfrm_Main& window = *app.mainWindow;
        QTRY_VERIFY(window.controls().TrayIcon->icon());
        QSystemTrayIcon* icon = window.controls().TrayIcon->icon();
        QTRY_VERIFY(!icon->geometry().isEmpty());
        testing_support::WriteFile(app.home.sessionsDir() + "/added", "HostName=x\n");

        bool menuOpened = false;
        bool submenuOpened = false;
        QPoint fromScreenCentre;
        QPoint fromWindowCentre;
        const auto useTrayMenu = [&](QWidget* waiting) {
            const QPoint centre = waiting->frameGeometry().center();
            fromScreenCentre = centre - waiting->screen()->availableGeometry().center();
            fromWindowCentre = centre - window.frameGeometry().center();
            QMenu* menu = window.controls().PopupMenu;
            ClickAt(icon->geometry().center(), 3);
            menuOpened = QTest::qWaitFor([&] { return menu->isVisible(); }, 5000);
            if (menuOpened) {
                MoveTo(ItemCenter(menu, "pm_Sessions"));
                submenuOpened = QTest::qWaitFor(
                    [&] { return window.controls().sessionsMenu->menu()->isVisible(); }, 5000);
                ClickAt(ItemCenter(menu, "pm_Refresh"));
                // Checked once the wait is over.
                (void)QTest::qWaitFor([&] { return app.ListEntries().contains("added"); }, 5000);
            }
            if (auto* dialog = qobject_cast<QDialog*>(waiting))
                dialog->reject();
        };
        // Once the user can type into the dialog or box the program waits in (the login
        // dialog is modal too), from inside its wait.
        WhenModal(useTrayMenu, IsActive);
        RunAsUserAction([&] {
            app::MainWindow& core = window.core();
            switch (wait) {
            case Wait::LoginDialog:
                core.OpenSession("web");
                break;
            case Wait::Question:
                core.pm_s_deleteClick();
                break;
            case Wait::Prompt:
                core.pm_s_renameClick();
                break;
            case Wait::Message:
                core.pm_AboutClick();
                break;
            case Wait::ErrorBox:
                window.ReportError(std::runtime_error("Unable to write to x"));
                break;
            case Wait::Chooser:
                window.ChooseFile("Input PuTTY.exe", "PuTTY.exe");
                break;
            }
        });
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(menuOpened, "the tray icon opened no menu");
        // Centred on the screen, as the window manager lets it be, not on the window it
        // holds, whose centre lies hundreds of pixels from the screen's.
        QVERIFY2(fromScreenCentre.manhattanLength() < fromWindowCentre.manhattanLength(),
                 qPrintable(QStringLiteral("%1 from the screen's centre, %2 from the window's")
                                .arg(fromScreenCentre.manhattanLength())
                                .arg(fromWindowCentre.manhattanLength())));
        QVERIFY(submenuOpened);
        QVERIFY(app.ListEntries().contains("added"));
        QTRY_VERIFY(!window.controls().PopupMenu->isVisible());
    }

    // Closed from the keyboard, each gives the keyboard back to the window the user typed
    // in, so that the next key (F2, Delete, a letter of the filter, Esc) reaches it.
    void focusComesBackToTheWindow_data() {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("answer");
        QTest::newRow("Delete's question answered No") << "Delete"
                                                       << "Escape";
        QTest::newRow("Delete's question answered Yes") << "Delete"
                                                        << "Return";
        QTest::newRow("Rename's prompt cancelled") << "F2"
                                                   << "Escape";
        QTest::newRow("login dialog cancelled") << "Return"
                                                << "Escape";
        QTest::newRow("About's message from the menu key") << "F10 Up Up Return"
                                                           << "Return";
    }

    void focusComesBackToTheWindow() {
        QFETCH(QString, open);
        QFETCH(QString, answer);
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        ShowAndFocusList(app);
        Tfrm_Main& window = *app.mainWindow;
        bool answered = false;
        WhenModal(
            [&](QWidget*) {
                Keys(answer);
                answered = true;
            },
            IsActive);
        Keys(open);
        QTRY_VERIFY(answered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY2_WITH_TIMEOUT(IsActive(&window), "the window stayed inactive", 5000);
        QCOMPARE(QApplication::focusWidget(), window.controls().lbx_Sessions);
    }

    // The first key typed replaces the box's text rather than landing in front of it.
    void typingReplacesTheQuickConnectText_data() {
        QTest::addColumn<QString>("focusBy");
        QTest::newRow("the window's first showing") << "";
        QTest::newRow("Tab from the list") << "Tab";
        QTest::newRow("the window shown again by Super+Q") << "Super+Q";
    }

    void typingReplacesTheQuickConnectText() {
        QFETCH(QString, focusBy);
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        Tfrm_Main& window = *app.mainWindow;
        QComboBox* box = window.controls().cb_FastOpen;
        window.core().ShowMainWindow();
        QTRY_VERIFY(IsActive(&window));
        if (focusBy == QLatin1String("Tab")) {
            window.controls().lbx_Sessions->setFocus();
            Keys(QStringLiteral("Tab"));
        } else if (focusBy == QLatin1String("Super+Q")) {
            Keys(QStringLiteral("Escape"));
            // Hidden, and its focus taken back: Qt settles that a moment after it goes.
            QTRY_VERIFY(!window.isVisible() && !QGuiApplication::focusWindow());
            Keys(QStringLiteral("super+q"));
            QTRY_VERIFY(IsActive(&window));
        }
        QTRY_COMPARE(QApplication::focusWidget(), box);
        Keys(QStringLiteral("a"));
        QTRY_COMPARE(box->currentText(), QStringLiteral("a"));
    }

    // After F5 the list shows no highlight: Delete, F2 and the menu key act on nothing
    // rather than on the session only remembered. F10 comes after them and opens the
    // tray menu, so by then any of them would have opened its box or menu.
    void keysAfterARefreshActOnNothing() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        ShowAndFocusList(app);
        Tfrm_Main& window = *app.mainWindow;
        // A box that opened would hold the keys that follow: it is noted and closed.
        bool asked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                asked = true;
                box->reject();
            }
        });
        watch.start(20);
        Keys(QStringLiteral("F5 Delete F2 Menu shift+F10 F10"));
        QTRY_VERIFY(window.controls().PopupMenu->isVisible());
        QVERIFY(!asked);
        QVERIFY(!window.controls().pm_SelectSession->isVisible());
        Keys(QStringLiteral("Escape"));
        QTRY_VERIFY(!window.controls().PopupMenu->isVisible());
        QCOMPARE(app.ListEntries(), QStringList({"db", "web"}));
    }

    // F10 opens the tray menu at the window with its first item highlighted, so its
    // commands are one key away: "n" there is "&New Session".
    void f10OpensTheTrayMenuAtTheWindow() {
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        ShowAndFocusList(app);
        Tfrm_Main& window = *app.mainWindow;
        QMenu* menu = window.controls().PopupMenu;
        Keys(QStringLiteral("F10"));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->activeAction(), menu->actions().constFirst());
        QVERIFY((menu->geometry().topLeft() - window.mapToGlobal(QPoint(0, 0))).manhattanLength() <
                8);
        Keys(QStringLiteral("n"));
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(app.Launches(1), std::vector<QStringList>{QStringList{}});
    }

    // A minimised login dialog keeps the main window disabled; every way of bringing the
    // program forward brings the dialog back, restored and active.
    void minimisedLoginDialogComesBack_data() {
        QTest::addColumn<Forward>("way");
        QTest::newRow("tray icon's double click") << Forward::TrayDoubleClick;
        QTest::newRow("Super+Q") << Forward::HotKey;
        QTest::newRow("--show") << Forward::ShowOption;
        QTest::newRow("--open") << Forward::OpenOption;
        QTest::newRow("a later copy") << Forward::LaterCopy;
    }

    void minimisedLoginDialogComesBack() {
        QFETCH(Forward, way);
        // Openbox minimises no window that offers no minimise, as the dialog does not there;
        // other window managers may minimise it all the same ("minimise all"). Under
        // another name openbox is such a one: the dialog is then typed as Qt's flags say.
        const WindowManagerNamed otherName("Other");
        AppFixture app("[PROGRAM]\nPUTTY=%PUTTY%\n", kSessions);
        app.Start();
        ShowAndFocusList(app);
        Tfrm_InputUser& dialog = *app.loginDialog;
        app::MainWindow& core = app.mainWindow->core();
        core.OpenSession("web");
        QTRY_VERIFY(IsActive(&dialog));
        dialog.showMinimized();
        QTRY_VERIFY(!dialog.isActiveWindow());
        QTRY_VERIFY(Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), dialog.windowTitle()})
                        .isEmpty());
        switch (way) {
        case Forward::TrayDoubleClick:
            core.TrayIconDblClick();
            break;
        case Forward::HotKey:
            core.WMHotKey(core.HotKeyAtom);
            break;
        case Forward::ShowOption:
            core.ShowMainWindow();
            break;
        case Forward::OpenOption:
            core.OpenSession("db");
            break;
        case Forward::LaterCopy:
            app.mainWindow->BringForward();
            break;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(IsActive(&dialog), "the dialog stayed minimised", 5000);
        QVERIFY(!dialog.isMinimized());
        QCOMPARE(core.OpenedSession, std::string("web"));
        dialog.controls().btn_Cancel->click();
        QTRY_VERIFY(IsActive(app.mainWindow.get()));
    }
};

int main(int argc, char** argv) {
    const testing_support::TestHome home;
    const testing_support::Xvfb xvfb;
    const testing_support::Openbox openbox(home.root());
    const testing_support::TrayHost tray;
    qputenv("QT_QPA_PLATFORM", "xcb");
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    DesktopTest tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "desktop_test.moc"
