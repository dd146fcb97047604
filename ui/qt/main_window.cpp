#include "ui/qt/main_window.h"

#include "ui/qt/app_icon.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/hot_key.h"
#include "ui/qt/instance_host.h"
#include "ui/qt/login_dialog.h"
#include "ui/qt/portal_shortcut.h"
#include "ui/qt/session_list_model.h"
#include "ui/qt/sessions_menu.h"
#include "ui/qt/taskbar.h"
#include "ui/qt/text.h"
#include "ui/qt/title_buttons.h"
#include "ui/qt/tray_icon.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

Tfrm_Main* frm_Main = nullptr;

namespace {

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QAction* AddCheckItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = AddItem(menu, name, caption);
    item->setCheckable(true);
    return item;
}

QMenu* AddSubmenu(QMenu* menu, const char* name, const char* caption) {
    QMenu* submenu = menu->addMenu(QString::fromUtf8(caption));
    submenu->setObjectName(QString::fromLatin1(name));
    return submenu;
}

// The behaviour's key codes for the few keys it looks at; 0 for the rest.
int KeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return app::kKeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return app::kKeyEnter;
    case Qt::Key_Escape:
        return app::kKeyEscape;
    case Qt::Key_Delete:
        return app::kKeyDelete;
    case Qt::Key_Menu:
        return app::kKeyApps;
    case Qt::Key_F2:
        return app::kKeyF2;
    case Qt::Key_F5:
        return app::kKeyF5;
    case Qt::Key_F10:
        return app::kKeyF10;
    default:
        return 0;
    }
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
    setWindowTitle(QStringLiteral("Quorvel"));
    setGeometry(192, 107, 162, 270);
    BuildControls();
    BuildMenus();
    OneInstance = ui::NewOneInstance(this);
    OneInstance->setRaisePriorInstance(true);
    OneInstance->Loaded();
    QStringList arguments = QCoreApplication::arguments();
    std::vector<std::string> bytes;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        bytes.push_back(ui::Bytes(arguments[i]));
    m_core.FormCreate(bytes);
}

Tfrm_Main::~Tfrm_Main() = default;

void Tfrm_Main::BuildControls() {
    pnl_main = new QFrame(this);
    pnl_main->setObjectName(QStringLiteral("pnl_main"));
    pnl_main->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnl_main);

    pnl_FastOpen = new QWidget(pnl_main);
    pnl_FastOpen->setObjectName(QStringLiteral("pnl_FastOpen"));
    pnl_FastOpen->setFixedHeight(26);
    pnl_FastOpen->installEventFilter(this);

    sbtn_mini = new QToolButton(pnl_FastOpen);
    sbtn_mini->setObjectName(QStringLiteral("sbtn_mini"));
    sbtn_mini->setText(QStringLiteral("_"));
    sbtn_mini->setFocusPolicy(Qt::NoFocus);
    // Esc does the same from the keyboard.
    sbtn_mini->setAccessibleName(QStringLiteral("Hide to the tray"));
    sbtn_mini->setGeometry(2, 3, 15, 20);
    connect(sbtn_mini, &QToolButton::clicked, this, [this] { m_core.sbtn_miniClick(); });

    cb_FastOpen = new QComboBox(pnl_FastOpen);
    cb_FastOpen->setObjectName(QStringLiteral("cb_FastOpen"));
    cb_FastOpen->setEditable(true);
    cb_FastOpen->setInsertPolicy(QComboBox::NoInsert);
    cb_FastOpen->setAccessibleName(QStringLiteral("Quick connect"));
    cb_FastOpen->setGeometry(18, 3, 127, 20);
    cb_FastOpen->setEditText(QStringLiteral("Input HostName or IP"));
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
    lbx_Sessions->setAccessibleName(QStringLiteral("Saved sessions"));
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
    });

    lbl_Filter = new QLabel(pnl_main);
    lbl_Filter->setObjectName(QStringLiteral("lbl_Filter"));
    lbl_Filter->setAccessibleName(QStringLiteral("Filter"));
    lbl_Filter->setTextFormat(Qt::PlainText);
    lbl_Filter->setContentsMargins(3, 0, 3, 1);
    lbl_Filter->hide();

    auto* column = new QVBoxLayout(pnl_main);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    column->addWidget(pnl_FastOpen);
    column->addWidget(lbx_Sessions);
    column->addWidget(lbl_Filter);
}

void Tfrm_Main::BuildMenus() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction* pm_OpenQuorvel = AddItem(PopupMenu, "pm_OpenQuorvel", "&Open Quorvel");
    QAction* pm_New = AddItem(PopupMenu, "pm_New", "&New Session");
    AddSeparator(PopupMenu, "N1");
    QAction* pm_export = AddItem(PopupMenu, "pm_export", "Sessions &export");
    m_sessionsMenu =
        std::make_unique<ui::SessionsMenu>(PopupMenu, pm_export, [this](const std::string& name) {
            m_core.SessionMenuItemClick(name);
        });
    QAction* pm_Refresh = AddItem(PopupMenu, "pm_Refresh", "&Refresh");
    // Shows "F5" beside the caption; the key itself is handled by FormKeyDown().
    pm_Refresh->setShortcut(QKeySequence(Qt::Key_F5));
    pm_Refresh->setShortcutContext(Qt::WidgetShortcut);
    AddSeparator(PopupMenu, "N2");
    AddItem(PopupMenu, "pm_Configuration", "Configuration - not yet");
    QMenu* pm_Options = AddSubmenu(PopupMenu, "pm_Options", "Options");
    pm_AutoLogin = AddCheckItem(pm_Options, "pm_AutoLogin", "Auto-Login");
    pm_HideOnStartup = AddCheckItem(pm_Options, "pm_HideOnStartup", "Hide on Startup");
    AddSeparator(pm_Options, "N7");
    pm_Protocol = AddSubmenu(pm_Options, "pm_Protocol", "Default Protocol");
    pm_p_Raw = AddCheckItem(pm_Protocol, "pm_p_Raw", "Raw");
    pm_p_Telnet = AddCheckItem(pm_Protocol, "pm_p_Telnet", "Telnet");
    pm_p_Rlogin = AddCheckItem(pm_Protocol, "pm_p_Rlogin", "Rlogin");
    pm_p_SSH = AddCheckItem(pm_Protocol, "pm_p_SSH", "SSH");
    // Drawn as radio items; the group is not exclusive in Qt's sense, since clicking the
    // checked item empties it, which the behaviour decides.
    auto* protocols = new QActionGroup(pm_Protocol);
    protocols->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (QAction* item : {pm_p_Raw, pm_p_Telnet, pm_p_Rlogin, pm_p_SSH})
        protocols->addAction(item);
    AddSeparator(PopupMenu, "N3");
    QAction* pm_About = AddItem(PopupMenu, "pm_About", "About");
    AddSeparator(PopupMenu, "N6");
    QAction* pm_Exit = AddItem(PopupMenu, "pm_Exit", "&Close");

    connect(pm_OpenQuorvel, &QAction::triggered, this, [this] { m_core.pm_OpenQuorvelClick(); });
    connect(pm_New, &QAction::triggered, this, [this] { m_core.pm_NewClick(); });
    connect(pm_export, &QAction::triggered, this, [this] { m_core.pm_exportClick(); });
    connect(pm_Refresh, &QAction::triggered, this, [this] { m_core.pm_RefreshClick(); });
    connect(pm_About, &QAction::triggered, this, [this] { m_core.pm_AboutClick(); });
    connect(pm_Exit, &QAction::triggered, this, [this] { m_core.pm_ExitClick(); });
    connect(pm_AutoLogin, &QAction::triggered, this, [this] { m_core.pm_AutoLoginClick(); });
    connect(pm_HideOnStartup, &QAction::triggered, this,
            [this] { m_core.pm_HideOnStartupClick(); });
    const std::pair<QAction*, app::Protocol> protocolItems[] = {
        {pm_p_Raw, app::Protocol::Raw},
        {pm_p_Telnet, app::Protocol::Telnet},
        {pm_p_Rlogin, app::Protocol::Rlogin},
        {pm_p_SSH, app::Protocol::SSH}};
    for (const auto& [item, protocol] : protocolItems)
        connect(item, &QAction::triggered, this,
                [this, protocol = protocol] { m_core.pm_ProtocolClick(protocol); });

    pm_SelectSession = new QMenu(this);
    pm_SelectSession->setObjectName(QStringLiteral("pm_SelectSession"));
    QAction* pm_s_open = AddItem(pm_SelectSession, "pm_s_open", "Open");
    AddSeparator(pm_SelectSession, "N4");
    QAction* pm_s_copy = AddItem(pm_SelectSession, "pm_s_copy", "&Copy");
    QAction* pm_s_rename = AddItem(pm_SelectSession, "pm_s_rename", "&Rename");
    QAction* pm_s_delete = AddItem(pm_SelectSession, "pm_s_delete", "&Delete");
    AddSeparator(pm_SelectSession, "N5");
    AddItem(pm_SelectSession, "pm_s_configuration", "Configuration - not yet");
    connect(pm_s_open, &QAction::triggered, this, [this] { m_core.pm_s_openClick(); });
    connect(pm_s_copy, &QAction::triggered, this, [this] { m_core.pm_s_copyClick(); });
    connect(pm_s_rename, &QAction::triggered, this, [this] { m_core.pm_s_renameClick(); });
    connect(pm_s_delete, &QAction::triggered, this, [this] { m_core.pm_s_deleteClick(); });

    // The program's icon, decoded once as it starts; a window made alone (by a test)
    // decodes its own.
    TrayIcon = new ui::TrayIcon(
        windowIcon().isNull() ? AppIcon() : windowIcon(), PopupMenu,
        [this] { m_core.TrayIconDblClick(); }, this);
    TrayIcon->setToolTip(QStringLiteral("Quorvel"));

    m_controls = {cb_FastOpen,          lbx_Sessions, pnl_FastOpen, PopupMenu,        pm_AutoLogin,
                  pm_HideOnStartup,     pm_p_SSH,     pm_About,     pm_SelectSession, TrayIcon,
                  m_sessionsMenu.get(), lbl_Filter};
}

void Tfrm_Main::FormShow() {
    ui::DropMinimiseAndMaximise(this);
    ui::HideTaskbarButton(this);
    // The tray icon brings the window to the front whenever it becomes visible.
    activateWindow();
}

void Tfrm_Main::pnl_FastOpenResize() {
    cb_FastOpen->resize(pnl_FastOpen->width() - 19, cb_FastOpen->height());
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
    if (m_core.lbx_SessionsMouseDown(index))
        pm_SelectSession->popup(QCursor::pos() + QPoint(5, 5));
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == pnl_FastOpen)
            pnl_FastOpenResize();
        break;
    case QEvent::Hide:
        if (watched == cb_FastOpen->view()->parentWidget())
            m_pickingFromList = true;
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

// Stepping through the history only changes the text; Enter (not its auto-repeat)
// starts PuTTY for the text. The box, not its line edit, holds the keyboard focus and
// hands each key on to the line edit itself.
bool Tfrm_Main::FastOpenKeyPress(QKeyEvent* key) {
    m_pickingFromList = false;
    const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
    if (step != 0 && !(key->modifiers() & Qt::AltModifier)) {
        const int next = cb_FastOpen->currentIndex() + step;
        if (next >= 0 && next < cb_FastOpen->count())
            cb_FastOpen->setCurrentIndex(next);
        return true;
    }
    m_core.FormKeyDown(KeyCode(key->key()));
    if (KeyCode(key->key()) == app::kKeyEnter && !key->isAutoRepeat()) {
        const int index = cb_FastOpen->currentIndex();
        const QString text = cb_FastOpen->currentText();
        // A history entry left as it was keeps its own bytes.
        m_core.cb_FastOpenClick(index >= 0 && cb_FastOpen->itemText(index) == text
                                    ? ui::Bytes(cb_FastOpen->itemData(index).toByteArray())
                                    : ui::Bytes(text));
    }
    return false;
}

// Returns whether the key was used up, so that the list does not act on it as well (a
// letter would also move its selection to a name starting with it).
bool Tfrm_Main::SessionsKeyPress(QKeyEvent* key) {
    const int code = KeyCode(key->key());
    // The window sees every key before the list does; its F5 is the list's too.
    m_core.FormKeyDown(code);
    switch (code) {
    case app::kKeyEnter:
        m_core.lbx_SessionsKeyPress(code);
        return false;
    case app::kKeyBackspace:
        m_core.lbx_SessionsKeyPress(code);
        return true;
    case app::kKeyDelete:
    case app::kKeyF2:
    case app::kKeyApps:
    case app::kKeyF10:
        if (m_core.lbx_SessionsKeyDown(code,
                                       key->modifiers() & Qt::ShiftModifier ? app::kModShift : 0))
            PopUpSessionMenuAtSelection();
        return true;
    default:
        break;
    }
    const QString typed = TypedText(key);
    if (typed.isEmpty())
        return false;
    m_core.lbx_SessionsTyped(ui::Bytes(typed));
    return true;
}

void Tfrm_Main::PopUpSessionMenuAtSelection() {
    const QModelIndex current = lbx_Sessions->currentIndex();
    QPoint at;
    if (current.isValid()) {
        lbx_Sessions->scrollTo(current);
        at = lbx_Sessions->visualRect(current).bottomLeft();
    }
    pm_SelectSession->popup(lbx_Sessions->viewport()->mapToGlobal(at) + QPoint(5, 5));
}

void Tfrm_Main::keyPressEvent(QKeyEvent* event) {
    // A key a control left unhandled comes up here too; eventFilter() has seen it then.
    if (!focusWidget() || focusWidget() == this)
        m_core.FormKeyDown(KeyCode(event->key()));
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
    // The program ends even when the settings cannot be saved, once the error is shown:
    // the loop's end is queued after the error box has closed. exit() rather than quit(),
    // which would ask every window to close a second time.
    try {
        m_core.FormCloseQuery();
    } catch (const std::exception& error) {
        ReportError(error);
    }
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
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

app::WindowGeometry Tfrm_Main::Geometry() const {
    return {width(), height(), x(), y()};
}

void Tfrm_Main::SetGeometry(const app::WindowGeometry& geometry) {
    resize(geometry.width, geometry.height);
    move(geometry.left, geometry.top);
}

void Tfrm_Main::ShowWindow() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void Tfrm_Main::HideWindow() {
    hide();
}

bool Tfrm_Main::WindowVisible() const {
    return isVisible();
}

void Tfrm_Main::CloseWindow() {
    close();
}

void Tfrm_Main::SetCaption(const std::string& caption) {
    setWindowTitle(ui::Text(caption));
    TrayIcon->setToolTip(ui::Text(caption));
}

void Tfrm_Main::ShowOptions(bool autoLogin, bool hideOnStartup, app::Protocol protocol) {
    pm_AutoLogin->setChecked(autoLogin);
    pm_HideOnStartup->setChecked(hideOnStartup);
    pm_p_Raw->setChecked(protocol == app::Protocol::Raw);
    pm_p_Telnet->setChecked(protocol == app::Protocol::Telnet);
    pm_p_Rlogin->setChecked(protocol == app::Protocol::Rlogin);
    pm_p_SSH->setChecked(protocol == app::Protocol::SSH);
}

void Tfrm_Main::ShowSessions(const std::vector<app::SessionEntry>& entries) {
    m_sessionRows->SetEntries(entries);
    m_sessionsMenu->SetEntries(entries);
}

void Tfrm_Main::ShowFilter(const std::string& filter, const std::vector<std::size_t>& rows,
                           std::optional<std::size_t> selected) {
    lbl_Filter->setText(QStringLiteral("Filter: ") + ui::Text(filter));
    lbl_Filter->setVisible(!filter.empty());
    m_sessionRows->ShowOnly(filter.empty() ? nullptr : &rows);
    if (selected) {
        const QModelIndex row = m_sessionRows->index(int(*selected));
        lbx_Sessions->setCurrentIndex(row);
        lbx_Sessions->scrollTo(row);
    }
}

void Tfrm_Main::AddToHistory(const std::string& address) {
    cb_FastOpen->addItem(ui::Text(address), ui::ByteArray(address));
}

void Tfrm_Main::ShowLoginDialog(const app::LoginView& view) {
    // Modal towards the main window only, so the tray menu and the hot key stay live.
    if (isVisible()) {
        setEnabled(false);
        connect(
            frm_InputUser, &QDialog::finished, this, [this] { setEnabled(true); },
            Qt::SingleShotConnection);
    }
    frm_InputUser->Present(view);
}

void Tfrm_Main::RaiseLoginDialog() {
    frm_InputUser->raise();
    frm_InputUser->activateWindow();
}

bool Tfrm_Main::LoginDialogVisible() const {
    return frm_InputUser && frm_InputUser->isVisible();
}

bool Tfrm_Main::RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) {
    const bool grabbed = ui::RegisterHotKey(this, id, modifiers, virtualKey);
    // Another program, or an earlier copy, may hold the key, and no client may grab one on
    // Wayland: the desktop portal is asked then, and where that fails too the key does
    // nothing. A copy that gives way to an earlier one asks no one: it is about to end.
    const ui::InstanceHost* host = ui::InstanceHost::Of(this);
    if ((!grabbed || SessionOnWayland()) && !(host && host->GivesWay()))
        m_portalShortcut = new ui::PortalShortcut(
            {QStringLiteral("show"), QStringLiteral("Show Quorvel"),
             PortalTrigger(modifiers, virtualKey)},
            [this, id] { m_core.WMHotKey(id); }, this);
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
