#include "ui/qt/main_window.h"

#include "app/settings.h"
#include "instance/one_instance.h"
#include "platform/profile.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/taskbar.h"
#include "ui/qt/tray_activation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

Tfrm_Main* frm_Main = nullptr;

namespace {

constexpr const char* kVersionCaption = "Quorvel V.0.1.8";
// Qt breaks lines at LF only, so the two line breaks are written as LFs.
constexpr const char* kAboutText = "V.0.1.8\n\nhttps://quorvel.example.org/";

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

} // namespace

Tfrm_Main::Tfrm_Main(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Quorvel"));
    setGeometry(192, 107, 162, 270);
    BuildControls();
    BuildMenus();
    OneInstance = new TOneInstance(this);
    OneInstance->setRaisePriorInstance(true);
    OneInstance->Loaded();
    FormCreate();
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
    sbtn_mini->setGeometry(2, 3, 15, 20);
    connect(sbtn_mini, &QToolButton::clicked, this, &Tfrm_Main::sbtn_miniClick);

    cb_FastOpen = new QComboBox(pnl_FastOpen);
    cb_FastOpen->setObjectName(QStringLiteral("cb_FastOpen"));
    cb_FastOpen->setEditable(true);
    cb_FastOpen->setInsertPolicy(QComboBox::NoInsert);
    cb_FastOpen->setGeometry(18, 3, 127, 20);
    cb_FastOpen->setEditText(QStringLiteral("Input HostName or IP"));
    cb_FastOpen->lineEdit()->setCursorPosition(0); // show the text from its start
    cb_FastOpen->installEventFilter(this);
    // QComboBox also reports the arrow keys, the wheel and a finished edit that matches
    // an entry as activations; only a pick from the open list starts PuTTY.
    cb_FastOpen->view()->installEventFilter(this);
    cb_FastOpen->view()->viewport()->installEventFilter(this);
    connect(cb_FastOpen, &QComboBox::activated, this, [this] {
        if (m_pickingFromList)
            cb_FastOpenClick();
    });

    lbx_Sessions = new QListWidget(pnl_main);
    lbx_Sessions->setObjectName(QStringLiteral("lbx_Sessions"));
    lbx_Sessions->setUniformItemSizes(true);
    lbx_Sessions->setSelectionMode(QAbstractItemView::SingleSelection);
    lbx_Sessions->installEventFilter(this);
    lbx_Sessions->viewport()->installEventFilter(this);
    connect(lbx_Sessions, &QListWidget::itemSelectionChanged, this, &Tfrm_Main::lbx_SessionsClick);

    auto* column = new QVBoxLayout(pnl_main);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);
    column->addWidget(pnl_FastOpen);
    column->addWidget(lbx_Sessions);
}

void Tfrm_Main::BuildMenus() {
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    pm_OpenQuorvel = AddItem(PopupMenu, "pm_OpenQuorvel", "&Open Quorvel");
    pm_New = AddItem(PopupMenu, "pm_New", "&New Session");
    AddSeparator(PopupMenu, "N1");
    pm_Sessions = AddSubmenu(PopupMenu, "pm_Sessions", "&Sessions");
    pm_export = AddItem(PopupMenu, "pm_export", "Sessions &export");
    pm_Refresh = AddItem(PopupMenu, "pm_Refresh", "&Refresh");
    // Shows "F5" beside the caption; the key itself is handled by FormKeyDown().
    pm_Refresh->setShortcut(QKeySequence(Qt::Key_F5));
    pm_Refresh->setShortcutContext(Qt::WidgetShortcut);
    AddSeparator(PopupMenu, "N2");
    pm_Configuration = AddItem(PopupMenu, "pm_Configuration", "Configuration - not yet");
    pm_Options = AddSubmenu(PopupMenu, "pm_Options", "Options");
    pm_AutoLogin = AddCheckItem(pm_Options, "pm_AutoLogin", "Auto-Login");
    pm_HideOnStartup = AddCheckItem(pm_Options, "pm_HideOnStartup", "Hide on Startup");
    AddSeparator(pm_Options, "N7");
    pm_Protocol = AddSubmenu(pm_Options, "pm_Protocol", "Default Protocol");
    pm_p_Raw = AddCheckItem(pm_Protocol, "pm_p_Raw", "Raw");
    pm_p_Telnet = AddCheckItem(pm_Protocol, "pm_p_Telnet", "Telnet");
    pm_p_Rlogin = AddCheckItem(pm_Protocol, "pm_p_Rlogin", "Rlogin");
    pm_p_SSH = AddCheckItem(pm_Protocol, "pm_p_SSH", "SSH");
    pm_p_SSH->setChecked(true);
    AddSeparator(PopupMenu, "N3");
    pm_About = AddItem(PopupMenu, "pm_About", "About");
    AddSeparator(PopupMenu, "N6");
    pm_Exit = AddItem(PopupMenu, "pm_Exit", "&Close");

    connect(pm_OpenQuorvel, &QAction::triggered, this, &Tfrm_Main::ShowMainWindow);
    connect(pm_New, &QAction::triggered, this, &Tfrm_Main::pm_NewClick);
    connect(pm_export, &QAction::triggered, this, &Tfrm_Main::pm_exportClick);
    connect(pm_Refresh, &QAction::triggered, this, &Tfrm_Main::pm_RefreshClick);
    connect(pm_About, &QAction::triggered, this, &Tfrm_Main::pm_AboutClick);
    connect(pm_Exit, &QAction::triggered, this, &Tfrm_Main::pm_ExitClick);
    // Qt flips a check item before triggered() arrives, which is the whole of the
    // two options' click handlers.
    connect(pm_Protocol, &QMenu::triggered, this, &Tfrm_Main::pm_ProtocolClick);

    pm_SelectSession = new QMenu(this);
    pm_SelectSession->setObjectName(QStringLiteral("pm_SelectSession"));
    pm_s_open = AddItem(pm_SelectSession, "pm_s_open", "Open");
    AddSeparator(pm_SelectSession, "N4");
    pm_s_copy = AddItem(pm_SelectSession, "pm_s_copy", "&Copy");
    pm_s_rename = AddItem(pm_SelectSession, "pm_s_rename", "&Rename");
    pm_s_delete = AddItem(pm_SelectSession, "pm_s_delete", "&Delete");
    AddSeparator(pm_SelectSession, "N5");
    pm_s_configuration = AddItem(pm_SelectSession, "pm_s_configuration", "Configuration - not yet");
    connect(pm_s_open, &QAction::triggered, this, &Tfrm_Main::pm_s_openClick);
    connect(pm_s_copy, &QAction::triggered, this, &Tfrm_Main::pm_s_copyClick);
    connect(pm_s_rename, &QAction::triggered, this, &Tfrm_Main::pm_s_renameClick);
    connect(pm_s_delete, &QAction::triggered, this, &Tfrm_Main::pm_s_deleteClick);

    TrayIcon = new QSystemTrayIcon(AppIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Quorvel"));
    TrayIcon->setContextMenu(PopupMenu);
    connect(PopupMenu, &QMenu::aboutToShow, this, &Tfrm_Main::FillSessionsMenu);
    // Fills the submenu after a refresh, a few milliseconds per pass of the event loop.
    m_sessionsMenuFill = new QTimer(this);
    m_sessionsMenuFill->setSingleShot(true);
    m_sessionsMenuFill->setInterval(0);
    connect(m_sessionsMenuFill, &QTimer::timeout, this, [this] {
        if (!FillSessionsMenuUntil(QDeadlineTimer(10)))
            m_sessionsMenuFill->start();
    });
    ui::ConnectTrayActivation(TrayIcon, [this] { TrayIconDblClick(); });
    TrayIcon->show();
}

void Tfrm_Main::FormCreate() {
    {
        platform::ProfileFile settings(SettingsFilePath());
        PuttyPath = settings.ReadString("PROGRAM", "PUTTY", "");
        if (PuttyPath.empty()) {
            const QString onPath = QStandardPaths::findExecutable(QStringLiteral("putty"));
            const auto chosen = ChooseFile(nullptr, QStringLiteral("Input PuTTY.exe"),
                                           onPath.isEmpty() ? QStringLiteral("PuTTY.exe") : onPath);
            if (chosen) {
                PuttyPath = QFileInfo(*chosen).absoluteFilePath().toStdString();
                settings.WriteString("PROGRAM", "PUTTY", PuttyPath);
            }
        }
        resize(settings.ReadInteger("LOCATION", "Width", width()), height());
        resize(width(), settings.ReadInteger("LOCATION", "Height", height()));
        move(settings.ReadInteger("LOCATION", "Left", x()), y());
        move(x(), settings.ReadInteger("LOCATION", "Top", y()));
        pm_AutoLogin->setChecked(settings.ReadBool("S-OPTION", "AutoLogin", false));
        pm_HideOnStartup->setChecked(settings.ReadBool("S-OPTION", "HideOnStartup", false));
    }
    RefreshSessions();
    m_startedHidden = pm_HideOnStartup->isChecked();
    RegisterShowHotKey();
    if (PuttyPath.empty()) {
        FormCloseQuery();
        m_endRequested = true;
        return;
    }
    setWindowTitle(QString::fromLatin1(kVersionCaption));
    TrayIcon->setToolTip(QString::fromLatin1(kVersionCaption));
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i].toLower() == QLatin1String("beep"))
            ShowMainWindow();
}

bool Tfrm_Main::ShowOnStart() const {
    return !m_endRequested && !m_startedHidden;
}

void Tfrm_Main::ShowMainWindow() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void Tfrm_Main::FormShow() {
    HideTaskbarButton(this);
    // The tray icon brings the window to the front whenever it becomes visible.
    activateWindow();
}

void Tfrm_Main::FormHide() {
    platform::ProfileFile settings(SettingsFilePath());
    settings.WriteInteger("LOCATION", "Width", width());
    settings.WriteInteger("LOCATION", "Height", height());
    settings.WriteInteger("LOCATION", "Left", x());
    settings.WriteInteger("LOCATION", "Top", y());
}

void Tfrm_Main::FormCloseQuery() {
    {
        platform::ProfileFile settings(SettingsFilePath());
        settings.WriteString("PROGRAM", "PUTTY", PuttyPath);
        settings.WriteInteger("LOCATION", "Width", width());
        settings.WriteInteger("LOCATION", "Height", height());
        settings.WriteInteger("LOCATION", "Left", x());
        settings.WriteInteger("LOCATION", "Top", y());
        settings.WriteBool("S-OPTION", "AutoLogin", pm_AutoLogin->isChecked());
        settings.WriteBool("S-OPTION", "HideOnStartup", pm_HideOnStartup->isChecked());
    }
    UnregisterShowHotKey();
}

void Tfrm_Main::FormKeyDown(int key) {
    if (key == Qt::Key_F5)
        RefreshSessions();
    if (key == Qt::Key_Escape)
        hide();
}

void Tfrm_Main::sbtn_miniClick() {
    hide();
}

void Tfrm_Main::pnl_FastOpenResize() {
    cb_FastOpen->resize(pnl_FastOpen->width() - 19, cb_FastOpen->height());
}

void Tfrm_Main::pm_ExitClick() {
    close();
}

void Tfrm_Main::pm_AboutClick() {
    ShowPlainMessage(QString::fromLatin1(kAboutText));
}

void Tfrm_Main::pm_ProtocolClick(QAction* item) {
    if (!item->isChecked())
        return;
    for (QAction* other : pm_Protocol->actions())
        if (other != item)
            other->setChecked(false);
}

void Tfrm_Main::TrayIconDblClick() {
    ShowMainWindow();
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == pnl_FastOpen)
            pnl_FastOpenResize();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == cb_FastOpen->view()->viewport())
            PickingFromList();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cb_FastOpen->view()) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                PickingFromList();
            break;
        }
        // Keys reach the focused control; a key it leaves unhandled travels on through
        // its parents, where it must not be handled a second time.
        if (watched != cb_FastOpen && watched != lbx_Sessions)
            break;
        if (watched == cb_FastOpen) {
            // Stepping through the history only changes the text.
            const int step = key->key() == Qt::Key_Up ? -1 : key->key() == Qt::Key_Down ? 1 : 0;
            if (step != 0 && !(key->modifiers() & Qt::AltModifier)) {
                const int next = cb_FastOpen->currentIndex() + step;
                if (next >= 0 && next < cb_FastOpen->count())
                    cb_FastOpen->setCurrentIndex(next);
                return true;
            }
        }
        // The window sees every key before the focused control does.
        FormKeyDown(key->key());
        // The box, not its line edit, holds the keyboard focus and hands each key on to
        // the line edit itself.
        if (watched == cb_FastOpen) {
            cb_FastOpenKeyDown(key->key(), key->isAutoRepeat());
        } else {
            lbx_SessionsKeyDown(key->key());
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                lbx_SessionsKeyPress(13);
        }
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
            lbx_SessionsDblClick();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_Main::PickingFromList() {
    // The list reports the pick synchronously while this event is handled.
    m_pickingFromList = true;
    QMetaObject::invokeMethod(
        this, [this] { m_pickingFromList = false; }, Qt::QueuedConnection);
}

void Tfrm_Main::keyPressEvent(QKeyEvent* event) {
    // A key a control left unhandled comes up here too; eventFilter() has seen it then.
    if (!focusWidget() || focusWidget() == this)
        FormKeyDown(event->key());
    QWidget::keyPressEvent(event);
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
        FormHide();
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    event->accept();
    // The program ends even when the settings cannot be saved; the error is still shown.
    // exit() rather than quit(), which would ask every window to close a second time.
    struct EndLoop {
        ~EndLoop() {
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
    } endLoop;
    FormCloseQuery();
}
