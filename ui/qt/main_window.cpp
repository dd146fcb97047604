#include "ui/qt/main_window.h"

#include "app/design.h"
#include "app/running_copy.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/hot_key.h"
#include "ui/qt/key_codes.h"
#include "ui/qt/login_dialog.h"
#include "ui/qt/portal_shortcut.h"
#include "ui/qt/prior_instance.h"
#include "ui/qt/session_list_model.h"
#include "ui/qt/sessions_menu.h"
#include "ui/qt/taskbar.h"
#include "ui/qt/text.h"
#include "ui/qt/title_buttons.h"
#include "ui/qt/tray_icon.h"
#include "ui/qt/tray_presence.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

Tfrm_Main* frm_Main = nullptr;

namespace {

// What "_" keeps clear between itself and the button's frame, on each side.
constexpr int kMiniPadding = 2;

// Shows `window` if hidden, restores it if minimised, raises and activates it.
void BringToFront(QWidget* window) {
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

// The text a key types into the filter: printable characters without a command modifier.
QString TypedText(const QKeyEvent* key) {
    const QString text = key->text();
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return {};
    return text;
}

// An X11 grab made through Xwayland reaches only Xwayland's own windows.
bool SessionOnWayland() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// A hot key in the XDG shortcuts notation ("LOGO+q").
QString PortalTrigger(unsigned modifiers, unsigned virtualKey) {
    QString trigger;
    const std::pair<unsigned, const char*> names[] = {{app::kModControl, "CTRL+"},
                                                      {app::kModAlt, "ALT+"},
                                                      {app::kModShift, "SHIFT+"},
                                                      {app::kModWin, "LOGO+"}};
    for (const auto& [bit, name] : names)
        if (modifiers & bit)
            trigger += QLatin1String(name);
    return trigger + QChar(char(virtualKey)).toLower();
}

} // namespace

Tfrm_Main::Tfrm_Main(QWidget* parent, app::MainWindow::Launcher launcher)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_core(*this, std::move(launcher)) {
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QString::fromLatin1(app::kApplicationTitle));
    const app::WindowGeometry& design = app::kMainWindowDesign;
    setGeometry(design.left, design.top, design.width, design.height);
    BuildControls();
    BuildMenus();
    ui::SetBoxOwner(this);
}

Tfrm_Main::~Tfrm_Main() {
    // A window made and dropped without closing (as the tests do) frees its key all the
    // same, so that the next window can have it.
    ui::UnregisterHotKey(this, m_core.HotKeyAtom);
}

void Tfrm_Main::BuildControls() {
    pnl_main = new QFrame(this);
    pnl_main->setObjectName(QStringLiteral("pnl_main"));
    pnl_main->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnl_main);

    pnl_FastOpen = new QWidget(pnl_main);
    pnl_FastOpen->setObjectName(QStringLiteral("pnl_FastOpen"));

    sbtn_mini = new QToolButton(pnl_FastOpen);
    sbtn_mini->setObjectName(QStringLiteral("sbtn_mini"));
    sbtn_mini->setText(QString::fromLatin1(app::kMiniCaption));
    sbtn_mini->setFocusPolicy(Qt::NoFocus);
    // Esc does the same from the keyboard.
    sbtn_mini->setAccessibleName(QString::fromLatin1(app::kMiniName));
    sbtn_mini->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    sbtn_mini->installEventFilter(this);
    FitMiniButton();
    connect(sbtn_mini, &QToolButton::clicked, this, [this] { m_core.sbtn_miniClick(); });

    cb_FastOpen = new QComboBox(pnl_FastOpen);
    cb_FastOpen->setObjectName(QStringLiteral("cb_FastOpen"));
    cb_FastOpen->setEditable(true);
    cb_FastOpen->setInsertPolicy(QComboBox::NoInsert);
    // A screen reader is told of the edit inside the box as it gets the focus, and on Linux
    // Qt names a combo box by its text: the edit carries the name too.
    cb_FastOpen->setAccessibleName(QString::fromLatin1(app::kFastOpenName));
    cb_FastOpen->lineEdit()->setAccessibleName(QString::fromLatin1(app::kFastOpenName));
    cb_FastOpen->setEditText(QString::fromLatin1(app::kFastOpenText));
    cb_FastOpen->lineEdit()->setCursorPosition(0); // show the text from its start
    cb_FastOpen->installEventFilter(this);
    // QComboBox also reports the arrow keys, the wheel and a completion as activations;
    // only a pick from the open list starts PuTTY. A pick, by mouse or by Enter, closes the
    // list and then reports the entry; closing it any other way reports nothing, and any
    // key on the box itself ends the chance (see FastOpenKeyPress()).
    cb_FastOpen->view()->parentWidget()->installEventFilter(this);
    connect(cb_FastOpen, &QComboBox::activated, this, [this](int index) {
        if (std::exchange(m_pickingFromList, false))
            m_core.cb_FastOpenClick(ui::Bytes(cb_FastOpen->itemData(index).toByteArray()));
    });

    lbx_Sessions = new QListView(pnl_main);
    lbx_Sessions->setObjectName(QStringLiteral("lbx_Sessions"));
    lbx_Sessions->setAccessibleName(QString::fromLatin1(app::kSessionsName));
    m_sessionRows = new ui::SessionListModel(lbx_Sessions);
    lbx_Sessions->setModel(m_sessionRows);
    // Every row the same height lets the view skip measuring rows it does not show.
    lbx_Sessions->setUniformItemSizes(true);
    lbx_Sessions->setSelectionMode(QAbstractItemView::SingleSelection);
    lbx_Sessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbx_Sessions->installEventFilter(this);
    lbx_Sessions->viewport()->installEventFilter(this);
    connect(lbx_Sessions->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = lbx_Sessions->selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            m_core.lbx_SessionsClick(std::size_t(selected.constFirst().row()));
        else
            m_core.lbx_SessionsDeselect();
    });

    lbl_Filter = new QLabel(pnl_main);
    lbl_Filter->setObjectName(QStringLiteral("lbl_Filter"));
    lbl_Filter->setAccessibleName(QString::fromLatin1(app::kFilterName));
    lbl_Filter->setTextFormat(Qt::PlainText);
    lbl_Filter->setContentsMargins(3, 0, 3, 1);
    lbl_Filter->hide();

    // The design's margins and gaps around the button and the box; their heights are what
    // the style asks for at the font in use, and the box takes the width left, which keeps
    // it kFastOpenNarrower pixels narrower than the panel while "_" fits the design's width.
    const app::Rect& mini = app::kMiniButton;
    auto* row = new QHBoxLayout(pnl_FastOpen);
    row->setContentsMargins(mini.left, mini.top, app::kFastOpenNarrower - app::kFastOpenBox.left,
                            app::kFastOpenHeight - mini.top - mini.height);
    row->setSpacing(app::kFastOpenBox.left - mini.left - mini.width);
    row->addWidget(sbtn_mini);
    row->addWidget(cb_FastOpen, 1);

    auto* column = new QVBoxLayout(pnl_main);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    column->addWidget(pnl_FastOpen);
    column->addWidget(lbx_Sessions);
    column->addWidget(lbl_Filter);
}

void Tfrm_Main::BuildMenus() {
    // The tray menu belongs to no window: the main window is disabled while the login
    // dialog is open, and would take its children with it.
    m_trayMenu = std::make_unique<QMenu>();
    PopupMenu = m_trayMenu.get();
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    AddItems(PopupMenu, app::MenuId::Tray);
    pm_SelectSession = new QMenu(this);
    pm_SelectSession->setObjectName(QStringLiteral("pm_SelectSession"));
    AddItems(pm_SelectSession, app::MenuId::SelectSession);

    // The program's icon, decoded once as it starts; a window made alone (by a test)
    // decodes its own.
    TrayIcon = new ui::TrayIcon(
        windowIcon().isNull() ? AppIcon() : windowIcon(), PopupMenu,
        [this] { m_core.TrayIconDblClick(); }, this);
    TrayIcon->setToolTip(QString::fromLatin1(app::kApplicationTitle));

    const auto item = [this](const char* name) {
        return PopupMenu->findChild<QAction*>(QString::fromLatin1(name));
    };
    m_controls = {cb_FastOpen,      lbx_Sessions,         pnl_FastOpen,
                  PopupMenu,        item("pm_AutoLogin"), item("pm_HideOnStartup"),
                  item("pm_p_SSH"), item("pm_About"),     pm_SelectSession,
                  TrayIcon,         m_sessionsMenu.get(), lbl_Filter};
}

void Tfrm_Main::AddItems(QMenu* menu, app::MenuId id) {
    QActionGroup* radios = nullptr;
    for (const app::MenuItem& item : app::MenuItems(id)) {
        if (item.kind != app::ItemKind::Radio)
            radios = nullptr;
        const QString name = QString::fromLatin1(item.name);
        const QString caption = QString::fromUtf8(item.caption);
        if (item.kind == app::ItemKind::Separator) {
            menu->addSeparator()->setObjectName(name);
            continue;
        }
        if (item.kind == app::ItemKind::Submenu && app::FilledFromSessions(item.submenu)) {
            m_sessionsMenu = std::make_unique<ui::SessionsMenu>(
                menu, caption, name, m_core.SessionsMenuGroups(),
                [this](const std::string& session) { m_core.SessionMenuItemClick(session); });
            continue;
        }
        if (item.kind == app::ItemKind::Submenu) {
            QMenu* submenu = menu->addMenu(caption);
            submenu->setObjectName(name);
            AddItems(submenu, item.submenu);
            continue;
        }
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        if (item.shortcut) {
            // Shown beside the caption only; the key itself is the window's.
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (item.kind != app::ItemKind::Command) {
            action->setCheckable(true);
            m_checkItems.emplace_back(action, item.command);
        }
        if (item.kind == app::ItemKind::Radio) {
            // Drawn as radio items; the group is not exclusive in Qt's sense, since clicking
            // the checked item empties it, which the behaviour decides.
            if (!radios) {
                radios = new QActionGroup(menu);
                radios->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            radios->addAction(action);
        }
        connect(action, &QAction::triggered, this,
                [this, command = item.command] { m_core.MenuClick(command); });
    }
}

void Tfrm_Main::FormShow() {
    ui::DropMinimiseAndMaximise(this);
    ui::HideTaskbarButton(this);
    // The tray icon brings the window to the front whenever it becomes visible.
    activateWindow();
}

void Tfrm_Main::FitMiniButton() {
    // The design's width, unless "_" and the button's frame on each side need more.
    const int frame =
        sbtn_mini->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, sbtn_mini);
    const int needs = QFontMetrics(sbtn_mini->font()).horizontalAdvance(sbtn_mini->text()) +
                      2 * (frame + kMiniPadding);
    sbtn_mini->setFixedWidth(std::max(app::kMiniButton.width, needs));
}

void Tfrm_Main::lbx_SessionsMouseDown(Qt::MouseButton button, const QPoint& point) {
    if (button != Qt::RightButton)
        return;
    const QModelIndex entry = lbx_Sessions->indexAt(point);
    std::optional<std::size_t> index;
    if (entry.isValid()) {
        lbx_Sessions->setCurrentIndex(entry);
        index = std::size_t(entry.row());
    } else {
        lbx_Sessions->clearSelection();
    }
    m_core.lbx_SessionsMouseDown(index);
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        if (watched == sbtn_mini)
            FitMiniButton();
        break;
    case QEvent::Hide:
        if (watched == cb_FastOpen->view()->parentWidget())
            m_pickingFromList = true;
        break;
    case QEvent::FocusIn:
        // The first key typed replaces the text, as in a Windows combo box; the line edit
        // keeps a selection it finds, and a click places the cursor after this.
        if (watched == cb_FastOpen) {
            // Selected from its end back to its start, so that it shows from its start.
            QLineEdit* edit = cb_FastOpen->lineEdit();
            edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
        }
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cb_FastOpen)
            return FastOpenKeyPress(key);
        // Keys reach the focused control; a key it leaves unhandled travels on through
        // its parents, where it must not be handled a second time.
        if (watched == lbx_Sessions && SessionsKeyPress(key))
            return true;
        break;
    }
    case QEvent::Wheel:
        if (watched == cb_FastOpen)
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (watched == lbx_Sessions->viewport()) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            lbx_SessionsMouseDown(mouse->button(), mouse->position().toPoint());
            if (mouse->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == lbx_Sessions->viewport() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_core.lbx_SessionsDblClick();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Stepping through the history only changes the text. The box, not its line edit, holds
// the keyboard focus and hands each key on to the line edit itself.
bool Tfrm_Main::FastOpenKeyPress(QKeyEvent* key) {
    m_pickingFromList = false;
    const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
    if (step != 0 && !(key->modifiers() & Qt::AltModifier)) {
        const int next = cb_FastOpen->currentIndex() + step;
        if (next >= 0 && next < cb_FastOpen->count())
            cb_FastOpen->setCurrentIndex(next);
        return true;
    }
    return m_core.KeyDown(app::KeyPlace::QuickConnect, ui::KeyCode(key->key()),
                          ui::Modifiers(key->modifiers()), key->isAutoRepeat());
}

// Returns whether the key was used up, so that the list does not act on it as well (a
// letter would also move its selection to a name starting with it).
bool Tfrm_Main::SessionsKeyPress(QKeyEvent* key) {
    if (m_core.KeyDown(app::KeyPlace::List, ui::KeyCode(key->key()),
                       ui::Modifiers(key->modifiers()), key->isAutoRepeat()))
        return true;
    const QString typed = TypedText(key);
    if (typed.isEmpty())
        return false;
    m_core.lbx_SessionsTyped(ui::Bytes(typed));
    return true;
}

void Tfrm_Main::keyPressEvent(QKeyEvent* event) {
    // A key a control left unhandled comes up here too; eventFilter() has seen it then.
    if (!focusWidget() || focusWidget() == this)
        m_core.KeyDown(app::KeyPlace::Window, ui::KeyCode(event->key()),
                       ui::Modifiers(event->modifiers()), event->isAutoRepeat());
    QWidget::keyPressEvent(event);
}

bool Tfrm_Main::event(QEvent* event) {
    if (event->type() == ui::HotKeyEvent::EventType()) {
        m_core.WMHotKey(static_cast<ui::HotKeyEvent*>(event)->id());
        return true;
    }
    return QWidget::event(event);
}

void Tfrm_Main::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_Main::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide is the window manager minimising the window, not a hide.
    if (!event->spontaneous())
        m_core.FormHide();
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    event->accept();
    m_core.Close();
}

// app::Face

void Tfrm_Main::ShowMessage(const std::string& text) {
    // Qt breaks lines at LF only.
    QString shown = ui::Text(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    ui::ShowPlainMessage(shown);
}

bool Tfrm_Main::Confirm(const std::string& text) {
    return ui::ConfirmBox(ui::Text(text));
}

std::string Tfrm_Main::Prompt(const std::string& caption, const std::string& prompt,
                              const std::string& defaultText) {
    return ui::EditedBytes(ui::InputBox(ui::Text(caption), ui::Text(prompt), ui::Text(defaultText)),
                           defaultText);
}

std::optional<std::string> Tfrm_Main::ChooseFile(const std::string& title,
                                                 const std::string& defaultName) {
    if (auto chosen = ui::ChoosePuttyFile(ui::Text(title), ui::Text(defaultName)))
        return ui::Bytes(*chosen);
    return std::nullopt;
}

void Tfrm_Main::ReportError(const std::exception& error) {
    ui::ShowDefaultError(error);
}

void Tfrm_Main::ShowWarning(const std::string& title, const std::string& text) {
    ui::ShowWarningBox(ui::Text(title), ui::Text(text));
}

app::WindowGeometry Tfrm_Main::Geometry() const {
    return {width(), height(), x(), y()};
}

void Tfrm_Main::SetGeometry(const app::WindowGeometry& geometry) {
    resize(geometry.width, geometry.height);
    move(geometry.left, geometry.top);
}

std::vector<app::WindowGeometry> Tfrm_Main::ScreenAreas() const {
    std::vector<app::WindowGeometry> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.width(), area.height(), area.x(), area.y()});
    }
    return areas;
}

void Tfrm_Main::ShowWindow() {
    BringToFront(this);
    // A box or prompt the program waits in holds the window's input: it comes over it.
    if (QWidget* waiting = QApplication::activeModalWidget())
        BringToFront(waiting);
}

void Tfrm_Main::HideWindow() {
    hide();
}

bool Tfrm_Main::WindowVisible() const {
    return isVisible();
}

void Tfrm_Main::BringForward() {
    ui::BringForward(this);
}

bool Tfrm_Main::TrayAvailable() const {
    return ui::TrayAvailable();
}

void Tfrm_Main::AwaitTray(int milliseconds) {
    // Whichever comes first ends the wait, and takes the other with it.
    auto* timeUp = new QTimer(this);
    timeUp->setSingleShot(true);
    const auto over = [this, timeUp](bool trayCame) {
        timeUp->stop();
        timeUp->deleteLater();
        disconnect(TrayIcon, &ui::TrayIcon::Made, this, nullptr);
        m_core.TrayWaitOver(trayCame);
    };
    connect(TrayIcon, &ui::TrayIcon::Made, this, [over] { over(true); });
    // A tray there by then whose icon waits for a StatusNotifierItem host counts as come.
    connect(timeUp, &QTimer::timeout, this, [over] { over(ui::TrayAvailable()); });
    timeUp->start(milliseconds);
}

void Tfrm_Main::CloseWindow() {
    close();
}

void Tfrm_Main::Quit() {
    // Queued, so that an error box the close handler opened has closed first. exit()
    // rather than quit(), which would ask every window to close a second time.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void Tfrm_Main::SetCaption(const std::string& caption) {
    setWindowTitle(ui::Text(caption));
    TrayIcon->setToolTip(ui::Text(caption));
}

void Tfrm_Main::ShowOptions(const app::Options& options) {
    for (const auto& [item, command] : m_checkItems)
        item->setChecked(app::Checked(command, options));
}

void Tfrm_Main::PopUpSessionMenu(app::PopUpAt at) {
    QPoint point = QCursor::pos();
    if (at == app::PopUpAt::Selection) {
        const QModelIndex current = lbx_Sessions->currentIndex();
        QPoint corner;
        if (current.isValid()) {
            lbx_Sessions->scrollTo(current);
            corner = lbx_Sessions->visualRect(current).bottomLeft();
        }
        point = lbx_Sessions->viewport()->mapToGlobal(corner);
    }
    pm_SelectSession->popup(point + QPoint(app::kMenuOffset, app::kMenuOffset));
}

void Tfrm_Main::PopUpTrayMenu() {
    PopupMenu->popup(mapToGlobal(QPoint(0, 0)));
    // Opened from the keyboard, its first item is highlighted, as a menu bar's is.
    if (!PopupMenu->actions().isEmpty())
        PopupMenu->setActiveAction(PopupMenu->actions().constFirst());
}

void Tfrm_Main::ShowSessions(const std::vector<app::SessionEntry>& entries) {
    m_sessionRows->SetEntries(entries);
    m_sessionsMenu->SetEntries(entries);
}

void Tfrm_Main::ShowFilter(const std::string& filter, const std::vector<std::size_t>& rows,
                           std::optional<std::size_t> selected) {
    lbl_Filter->setText(ui::Text(app::FilterLine(filter)));
    lbl_Filter->setVisible(!filter.empty());
    m_sessionRows->ShowOnly(filter.empty() ? nullptr : &rows);
    if (selected) {
        const QModelIndex row = m_sessionRows->index(int(*selected));
        lbx_Sessions->setCurrentIndex(row);
        lbx_Sessions->scrollTo(row);
    }
}

void Tfrm_Main::AddToHistory(const std::string& address) {
    // A combo box makes the first item put into its empty list the current one, which
    // would replace the text the user sees (at start, the earlier runs' addresses arrive
    // while the box shows its starting text).
    const QString text = cb_FastOpen->currentText();
    cb_FastOpen->addItem(ui::Text(address), ui::ByteArray(address));
    if (cb_FastOpen->currentText() != text)
        cb_FastOpen->setEditText(text);
}

std::string Tfrm_Main::FastOpenText() const {
    const int index = cb_FastOpen->currentIndex();
    const QString text = cb_FastOpen->currentText();
    return index >= 0 && cb_FastOpen->itemText(index) == text
               ? ui::Bytes(cb_FastOpen->itemData(index).toByteArray())
               : ui::Bytes(text);
}

void Tfrm_Main::ShowLoginDialog(const app::LoginView& view) {
    // The main window, when shown, waits with it; the tray menu and the hot key stay live.
    auto held = std::make_shared<ui::HeldWindow>(this);
    connect(
        frm_InputUser, &QDialog::finished, this, [held]() mutable { held.reset(); },
        Qt::SingleShotConnection);
    frm_InputUser->Present(view);
}

void Tfrm_Main::SetLoginFields(const app::LoginView& view) {
    frm_InputUser->Fill(view);
}

app::LoginInput Tfrm_Main::LoginFields() const {
    return frm_InputUser->Input();
}

void Tfrm_Main::FocusLoginField(app::LoginField field) {
    frm_InputUser->Focus(field);
}

void Tfrm_Main::CloseLoginDialog() {
    frm_InputUser->close();
}

void Tfrm_Main::RaiseLoginDialog() {
    BringToFront(frm_InputUser);
}

bool Tfrm_Main::LoginDialogVisible() const {
    return frm_InputUser && frm_InputUser->isVisible();
}

bool Tfrm_Main::RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) {
    const bool grabbed = ui::RegisterHotKey(this, id, modifiers, virtualKey);
    // Another program, or an earlier copy, may hold the key, and no client may grab one on
    // Wayland: the desktop portal is asked then, and where that fails too the key does
    // nothing. Asked first thing once the event loop runs, ahead of anything queued after
    // start-up: a copy that gives way to an earlier one never gets there, and asks no one.
    if (!grabbed || SessionOnWayland())
        RunOnUiThread([this, id, modifiers, virtualKey] {
            m_portalShortcut = new ui::PortalShortcut(
                {QStringLiteral("show"), QStringLiteral("Show Quorvel"),
                 PortalTrigger(modifiers, virtualKey)},
                [this, id] { m_core.WMHotKey(id); }, this);
        });
    return grabbed;
}

void Tfrm_Main::UnregisterHotKey(std::uint32_t id) {
    ui::UnregisterHotKey(this, id);
    delete m_portalShortcut;
}

void Tfrm_Main::RunOnUiThread(std::function<void()> task) {
    // Queued on this window, so a task still waiting when it goes away is dropped with it.
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}
