// How the windows and message boxes look on a desktop: an X server and openbox of the
// test's own, so fonts, window types and frames are those a user's desktop gives them
// (the offscreen platform has no window manager and may measure text differently).

#include "app_fixture.h"
#include "support/openbox.h"
#include "support/program_copy.h"
#include "support/test_home.h"
#include "support/xvfb.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/wrappable_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <tuple>

namespace {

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

// The application's font and style for a while: `points` large (0 keeps the desktop's),
// and, when `dark`, Fusion with a dark palette, as a dark desktop theme gives it.
class Looks {
public:
    Looks(int points, bool dark)
        : m_font(QApplication::font())
        , m_palette(QApplication::palette())
        , m_style(QApplication::style()->name()) {
        if (points > 0) {
            QFont font = m_font;
            font.setPointSize(points);
            QApplication::setFont(font);
        }
        if (dark) {
            QApplication::setStyle(QStringLiteral("Fusion"));
            QPalette palette;
            const QColor window(0x35, 0x35, 0x35);
            const QColor text(0xee, 0xee, 0xee);
            palette.setColor(QPalette::Window, window);
            palette.setColor(QPalette::WindowText, text);
            palette.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
            palette.setColor(QPalette::AlternateBase, window);
            palette.setColor(QPalette::Text, text);
            palette.setColor(QPalette::Button, window);
            palette.setColor(QPalette::ButtonText, text);
            palette.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
            palette.setColor(QPalette::HighlightedText, Qt::black);
            QApplication::setPalette(palette);
        }
    }
    ~Looks() {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    Looks(const Looks&) = delete;
    Looks& operator=(const Looks&) = delete;

private:
    QFont m_font;
    QPalette m_palette;
    QString m_style;
};

// Whether `widget` has the room its style asks for its contents and frame. A tool button
// asks for room to spare; it needs its text's and its frame's.
bool Fits(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QToolButton*>(widget)) {
        const QFontMetrics metrics(button->font());
        const int frame = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        return button->width() >= metrics.horizontalAdvance(button->text()) + frame &&
               button->height() >= metrics.height() + frame;
    }
    const QSize needs = widget->minimumSizeHint().expandedTo(
        qobject_cast<const QLineEdit*>(widget) ? QSize(0, widget->sizeHint().height())
                                               : widget->sizeHint());
    return widget->width() >= needs.width() && widget->height() >= needs.height();
}

QString Sizes(const QWidget* widget) {
    return QStringLiteral("%1 needs %2x%3, has %4x%5")
        .arg(widget->objectName())
        .arg(widget->sizeHint().width())
        .arg(widget->sizeHint().height())
        .arg(widget->width())
        .arg(widget->height());
}

// Where the combo box's style draws its arrow.
QRect ComboArrow(QComboBox* box) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                        box) &
           box->rect();
}

// Whether something stands out in `area` of `widget` as drawn: a pixel there far from
// the colour most of its pixels have.
bool Drawn(QWidget* widget, const QRect& area) {
    if (area.width() < 3 || area.height() < 3)
        return false;
    const QImage image = widget->grab(area).toImage();
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = counts.firstKey();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts[background])
            background = it.key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (std::abs(qGray(it.key()) - qGray(background)) > 60)
            return true;
    return false;
}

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
        // The login dialog at each of its showings, the first and a later one.
        for (int showing = 1; showing <= (loginDialog ? 2 : 1); ++showing) {
            if (showing > 1) {
                app->loginDialog->controls().btn_Cancel->click();
                QTRY_VERIFY(AllowedActions(window).isEmpty() || !app->loginDialog->isVisible());
                app->loginDialog->Present({});
                window = QString::number(app->loginDialog->winId());
                QVERIFY(QTest::qWaitForWindowExposed(app->loginDialog.get()));
            }
            QStringList actions;
            QTRY_VERIFY_WITH_TIMEOUT(!(actions = AllowedActions(window)).isEmpty(), 10000);
            for (const QString& action : offered)
                QVERIFY2(actions.contains(action),
                         qPrintable(action + " missing: " + actions.join(' ')));
            for (const QString& action : refused)
                QVERIFY2(!actions.contains(action),
                         qPrintable(
                             QStringLiteral("%1 offered at showing %2").arg(action).arg(showing)));
        }
    }

    // At the desktop's font and style, a 14 point font, and Fusion with a dark palette, no
    // control is cut: each has at least the room its style asks for its text and frame, the
    // combo box shows its arrow and "_" its line, and the login dialog takes the desktop's
    // font. The main window keeps its designed size; the dialog grows as its font needs.
    void nothingIsCutAtAnyFontOrStyle_data() {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("dark");
        QTest::newRow("the desktop's") << 0 << false;
        QTest::newRow("14 pt") << 14 << false;
        QTest::newRow("Fusion, dark") << 0 << true;
        QTest::newRow("14 pt, Fusion, dark") << 14 << true;
    }

    void nothingIsCutAtAnyFontOrStyle() {
        QFETCH(int, points);
        QFETCH(bool, dark);
        const Looks looks(points, dark);
        AppFixture app;
        app.Start();
        Tfrm_Main& window = *app.mainWindow;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(162, 270));
        QComboBox* box = window.controls().cb_FastOpen;
        auto* mini = window.findChild<QToolButton*>(QStringLiteral("sbtn_mini"));
        for (QWidget* control : std::initializer_list<QWidget*>{box, mini}) {
            QVERIFY2(Fits(control), qPrintable(Sizes(control)));
            QVERIFY2(
                window.rect().contains(QRect(control->mapTo(&window, QPoint()), control->size())),
                qPrintable(control->objectName() + " leaves the window"));
        }
        QVERIFY2(Drawn(box, ComboArrow(box)), "the combo box shows no arrow");
        QVERIFY2(Drawn(mini, mini->rect()), "\"_\" shows nothing");
        QCOMPARE(box->width(), window.controls().pnl_FastOpen->width() -
                                   std::max(19, mini->x() + mini->width() + 1 + 1));

        Tfrm_InputUser& dialog = *app.loginDialog;
        dialog.Present({});
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.font(), QApplication::font());
        QVERIFY(dialog.width() >= 339 && dialog.height() >= 159);
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&dialog) || !widget->parentWidget())
                continue;
            QVERIFY2(widget->parentWidget()->rect().contains(widget->geometry()),
                     qPrintable(widget->objectName() + " leaves its parent"));
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                qobject_cast<QLineEdit*>(widget) || qobject_cast<QGroupBox*>(widget))
                QVERIFY2(Fits(widget), qPrintable(Sizes(widget)));
        }
        // The design's order: each label left of its edit, the Save boxes under the edits,
        // "&OPEN" left of "&Cancel" along the bottom right.
        const Tfrm_InputUser::Controls& c = dialog.controls();
        const std::tuple<QLabel*, QLineEdit*, QCheckBox*> rows[] = {
            {c.Label1, c.edt_UserName, c.cb_SaveName}, {c.Label2, c.edt_UserPW, c.cb_SavePW}};
        for (const auto& [label, edit, save] : rows) {
            QVERIFY(label->geometry().right() < edit->x());
            QCOMPARE(save->x(), edit->x());
            QVERIFY(save->y() > edit->geometry().bottom());
        }
        QVERIFY(c.btn_Open->geometry().right() < c.btn_Cancel->x());
        dialog.controls().btn_Cancel->click();
    }

    // Drawn as radio items, checked as the clicks leave them; clicking the checked one
    // leaves none checked.
    void protocolItemsAreDrawnAsRadioItems() {
        AppFixture app;
        app.Start();
        auto* protocols =
            app.mainWindow->controls().PopupMenu->findChild<QMenu*>(QStringLiteral("pm_Protocol"));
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
    const testing_support::Openbox openbox(home.root());
    qputenv("QT_QPA_PLATFORM", "xcb");
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    LooksTest tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "looks_test.moc"
