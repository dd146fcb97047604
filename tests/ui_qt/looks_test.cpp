// How the windows and message boxes look on a desktop: an X server and openbox of the
// test's own, so fonts, window types and frames are those a user's desktop gives them
// (the offscreen platform has no window manager and may measure text differently).

#include "app_fixture.h"
#include "support/spawn.h"
#include "support/program_copy.h"
#include "support/test_home.h"
#include "support/xvfb.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/wrappable_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionMenuItem>
#include <QTest>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>

namespace {

// openbox on the test's X server, ready once it has run its start-up command.
class Openbox {
public:
    explicit Openbox(const std::string& dir) {
        const std::string ready = dir + "/openbox-ready";
        m_pid = testing_support::Spawn({"openbox", "--sm-disable", "--startup", "touch " + ready},
                                       {.quiet = true});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!std::filesystem::exists(ready))
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("openbox did not start");
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~Openbox() {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

private:
    pid_t m_pid = -1;
};

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What the window manager lets the user do with `window` (_NET_WM_ALLOWED_ACTIONS), each
// without its "_NET_WM_ACTION_" prefix; empty until the window manager has said.
QStringList AllowedActions(const QString& window) {
    const QString said = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                       QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    const qsizetype values = said.indexOf(QLatin1String(" = "));
    if (values < 0)
        return {};
    QStringList actions = said.mid(values + 3).split(QStringLiteral(", "));
    for (QString& action : actions)
        action.remove(QStringLiteral("_NET_WM_ACTION_"));
    return actions;
}

// The built program in a directory of its own, with its window shown at start.
class RunningProgram {
public:
    RunningProgram() {
        m_process.start(QString::fromStdString(testing_support::InstallProgram(
                            QUORVEL_PROGRAM, m_home.root() + "/bin",
                            "[PROGRAM]\nPUTTY=/bin/true\n[S-OPTION]\nHideOnStartup=0\n")),
                        {});
    }
    ~RunningProgram() {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Its main window's id, once the window is shown; empty if it never is.
    QString MainWindow() {
        QString found;
        const bool shown = QTest::qWaitFor(
            [&] {
                found = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^Quorvel V\\.0\\.1\\.8$")});
                return !found.isEmpty();
            },
            15000);
        return shown ? found.section(u'\n', 0, 0) : QString();
    }

private:
    testing_support::TestHome m_home;
    QProcess m_process;
};

// Keeps how each menu item was last drawn, by its caption.
class MenuItemRecorder : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuItem)
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
                drawn[item->text] = *item;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    mutable QMap<QString, QStyleOptionMenuItem> drawn;
};

// The pieces a line may be broken into: split at blanks and at invisible breaks.
QStringList Pieces(const QString& shown) {
    QStringList pieces;
    for (const QString& word :
         shown.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        pieces += word.split(ui::kInvisibleBreak, Qt::SkipEmptyParts);
    return pieces;
}

} // namespace

class LooksTest : public QObject {
    Q_OBJECT

private slots:
    // The main window's title bar shows no buttons, and the login dialog's shows only its
    // close box. Openbox lists close for every window with a title bar whatever a
    // program asks, so the main window's close is not looked at.
    void titleBarOffersNeitherMinimiseNorMaximise_data() {
        QTest::addColumn<bool>("loginDialog");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("refused");
        const QStringList minMax = {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"};
        QTest::newRow("main window") << false << QStringList{"MOVE", "RESIZE"} << minMax;
        QTest::newRow("login dialog")
            << true << QStringList{"MOVE", "CLOSE"} << minMax + QStringList{"RESIZE"};
    }

    void titleBarOffersNeitherMinimiseNorMaximise() {
        QFETCH(bool, loginDialog);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, refused);
        std::optional<AppFixture> app;
        std::optional<RunningProgram> program;
        QString window;
        if (loginDialog) {
            app.emplace();
            app->Start();
            app->loginDialog->Present({});
            window = QString::number(app->loginDialog->winId());
        } else {
            window = program.emplace().MainWindow();
            QVERIFY2(!window.isEmpty(), "the program's window did not come up");
        }
        QStringList actions;
        QTRY_VERIFY_WITH_TIMEOUT(!(actions = AllowedActions(window)).isEmpty(), 10000);
        for (const QString& action : offered)
            QVERIFY2(actions.contains(action),
                     qPrintable(action + " missing: " + actions.join(' ')));
        for (const QString& action : refused)
            QVERIFY2(!actions.contains(action), qPrintable(action + " offered"));
    }

    void loginDialogShowsEveryCaptionWhole() {
        AppFixture app;
        app.Start();
        Tfrm_InputUser& dialog = *app.loginDialog;
        dialog.Present({});
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget))
                continue;
            const QString sizes = QStringLiteral("%1 needs %2, has %3")
                                      .arg(widget->objectName())
                                      .arg(widget->sizeHint().width())
                                      .arg(widget->width());
            QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(sizes));
            QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()),
                     qPrintable(widget->objectName() + " leaves its parent"));
        }
        // The design's places, moved only as far as the captions need.
        const Tfrm_InputUser::Controls& c = dialog.controls();
        const std::tuple<QLabel*, QLineEdit*, QCheckBox*> rows[] = {
            {c.Label1, c.edt_UserName, c.cb_SaveName}, {c.Label2, c.edt_UserPW, c.cb_SavePW}};
        for (const auto& [label, edit, save] : rows) {
            QCOMPARE(label->x(), 8);
            QVERIFY(label->geometry().right() < edit->x());
            QCOMPARE(edit->x() + edit->width(), 72 + 241);
            QCOMPARE(save->x(), edit->x());
        }
        QCOMPARE(c.btn_Cancel->x() + c.btn_Cancel->width(), 256 + 75);
        QVERIFY(c.btn_Open->geometry().right() < c.btn_Cancel->x());
        QCOMPARE(dialog.size(), QSize(339, 159));
        dialog.controls().btn_Cancel->click();
    }

    // Drawn as radio items, checked as the clicks leave them; clicking the checked one
    // leaves none checked.
    void protocolItemsAreDrawnAsRadioItems() {
        AppFixture app;
        app.Start();
        auto* protocols = app.mainWindow->findChild<QMenu*>(QStringLiteral("pm_Protocol"));
        MenuItemRecorder recorder;
        protocols->setStyle(&recorder);
        const std::pair<const char*, const char*> clicks[] = {
            {nullptr, "SSH"}, {"SSH", nullptr}, {"Telnet", "Telnet"}, {"Raw", "Raw"}};
        for (const auto& [clicked, checked] : clicks) {
            if (clicked) {
                QAction* item = app.Item((std::string("pm_p_") + clicked).c_str());
                QTest::mouseClick(protocols, Qt::LeftButton, {},
                                  protocols->actionGeometry(item).center());
                QTRY_VERIFY(!protocols->isVisible());
            }
            recorder.drawn.clear();
            protocols->popup(QPoint(200, 200));
            QVERIFY(QTest::qWaitForWindowExposed(protocols));
            QTRY_COMPARE(recorder.drawn.size(), 4);
            for (const auto& [caption, option] : recorder.drawn.asKeyValueRange()) {
                QCOMPARE(option.checkType, QStyleOptionMenuItem::Exclusive);
                QCOMPARE(option.checked, caption == QLatin1String(checked));
            }
        }
        protocols->close();
    }

    // A message with a word far wider than the screen: a key path ending in a long name.
    void messageBoxesStayOnTheScreen_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("default error box") << true;
        QTest::newRow("plain message box") << false;
    }

    void messageBoxesStayOnTheScreen() {
        QFETCH(bool, error);
        const QString name = QStringLiteral("rack-07%2Fweb%20").repeated(44).left(700);
        const QString message =
            QStringLiteral("Failed to create key \\Software\\SimonTatham\\PuTTY\\Sessions\\") +
            name;
        QRect frame, available;
        QString shown;
        QSize labelSize, labelNeeds;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                modal->close();
                return;
            }
            if (QTest::qWaitForWindowExposed(box)) {
                frame = box->frameGeometry();
                available = box->screen()->availableGeometry();
                shown = box->text();
                for (const QLabel* label : box->findChildren<QLabel*>())
                    if (label->text() == shown) {
                        labelSize = label->size();
                        labelNeeds = {label->minimumSizeHint().width(),
                                      label->wordWrap() ? label->heightForWidth(label->width())
                                                        : label->sizeHint().height()};
                    }
            }
            box->accept();
        });
        if (error)
            ui::ShowDefaultError(std::runtime_error(message.toStdString()));
        else
            ui::ShowPlainMessage(message);
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        // The whole text shows: no line is cut at the box's edge, none below its bottom.
        QVERIFY2(labelNeeds.width() <= labelSize.width() &&
                     labelNeeds.height() <= labelSize.height(),
                 qPrintable(QStringLiteral("text needs %1x%2, has %3x%4")
                                .arg(labelNeeds.width())
                                .arg(labelNeeds.height())
                                .arg(labelSize.width())
                                .arg(labelSize.height())));
        QCOMPARE(shown.remove(ui::kInvisibleBreak), error ? message + '.' : message);
    }

    void wrappableTextBreaksOnlyWordsTooWide_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("words that fit")
            << "Unable to write to /home/me/Quorvel.ini" << 600.0 << true;
        QTest::newRow("blanks and lines kept") << "a  b\n\nc\t d " << 600.0 << true;
        QTest::newRow("long path") << QStringLiteral("\\Software\\SimonTatham\\PuTTY\\Sessions\\") +
                                          QStringLiteral("x").repeated(300)
                                   << 200.0 << false;
        QTest::newRow("long path with blanks around")
            << QStringLiteral("key /a/b/") + QStringLiteral("abc/").repeated(60) + " failed"
            << 200.0 << false;
        QTest::newRow("accents stay on their letters")
            << QStringLiteral("e\u0301").repeated(200) << 150.0 << false;
        QTest::newRow("characters beyond 16 bits stay whole")
            << QString::fromUcs4(U"\U0001F5A5").repeated(200) << 150.0 << false;
    }

    void wrappableTextBreaksOnlyWordsTooWide() {
        QFETCH(QString, text);
        QFETCH(qreal, room);
        QFETCH(bool, unchanged);
        const QFontMetricsF metrics(QApplication::font());
        const QString shown = ui::WrappableText(text, metrics, room);
        if (unchanged) {
            QCOMPARE(shown, text);
            return;
        }
        QVERIFY(shown.contains(ui::kInvisibleBreak));
        QCOMPARE(QString(shown).remove(ui::kInvisibleBreak), text);
        for (const QString& piece : Pieces(shown)) {
            QVERIFY2(metrics.horizontalAdvance(piece) <= room / 2, qPrintable(piece));
            QVERIFY2(!piece.front().isLowSurrogate() && !piece.front().isMark(), qPrintable(piece));
        }
        // A path breaks after its separators.
        for (qsizetype at = 0; at + 1 < shown.size(); ++at)
            if ((shown[at] == u'\\' || shown[at] == u'/') && !shown[at + 1].isSpace())
                QCOMPARE(shown[at + 1], QChar(ui::kInvisibleBreak));
    }
};

int main(int argc, char** argv) {
    const testing_support::TestHome home;
    const testing_support::Xvfb xvfb;
    const Openbox openbox(home.root());
    qputenv("QT_QPA_PLATFORM", "xcb");
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    LooksTest tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "looks_test.moc"
