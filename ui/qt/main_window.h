#pragma once

#include <QWidget>
#include <string>

class QAction;
class QComboBox;
class QDeadlineTimer;
class QFrame;
class QListWidget;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TOneInstance;

// The main window: a narrow panel with the quick-connect box on top and the saved
// sessions below, the tray icon with its menu, and the session list's context menu.
// It exists, often hidden, for the whole run; closing it ends the program.
class Tfrm_Main : public QWidget {
    Q_OBJECT

public:
    explicit Tfrm_Main(QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    // True once start-up decided that the program ends before its event loop runs
    // (no PuTTY chosen, or an earlier copy is running).
    bool EndRequested() const { return m_endRequested; }
    // Whether the window is to be shown when the event loop starts.
    bool ShowOnStart() const;

    void ShowMainWindow();
    void RefreshSessions();
    // Brings the "&Sessions" submenu up to the list at once. A refresh leaves this to idle
    // time, in short steps; opening the tray menu finishes it.
    void FillSessionsMenu();
    void LaunchPutty(const std::string& target, const std::string& user,
                     const std::string& password, bool hostMode);
    void OpenSession(const std::string& name);
    void FormCloseQuery();

    // Program-wide state, alive for the whole run.
    std::string PuttyPath;
    std::string SelectedSession;
    std::string OpenedSession;
    std::string LoadedUserName;
    std::string LoadedUserPW;
    quint32 HotKeyAtom = 0;

    QFrame* pnl_main;
    QWidget* pnl_FastOpen;
    QToolButton* sbtn_mini;
    QComboBox* cb_FastOpen;
    QListWidget* lbx_Sessions;

    QMenu* PopupMenu;
    QAction* pm_OpenQuorvel;
    QAction* pm_New;
    QMenu* pm_Sessions;
    QAction* pm_export;
    QAction* pm_Refresh;
    QAction* pm_Configuration;
    QMenu* pm_Options;
    QAction* pm_AutoLogin;
    QAction* pm_HideOnStartup;
    QMenu* pm_Protocol;
    QAction* pm_p_Raw;
    QAction* pm_p_Telnet;
    QAction* pm_p_Rlogin;
    QAction* pm_p_SSH;
    QAction* pm_About;
    QAction* pm_Exit;

    QMenu* pm_SelectSession;
    QAction* pm_s_open;
    QAction* pm_s_copy;
    QAction* pm_s_rename;
    QAction* pm_s_delete;
    QAction* pm_s_configuration;

    QSystemTrayIcon* TrayIcon;
    TOneInstance* OneInstance;

    // Handlers, named after their control and event.
    void FormKeyDown(int key);
    void sbtn_miniClick();
    void pnl_FastOpenResize();
    void pm_ExitClick();
    void pm_AboutClick();
    void pm_ProtocolClick(QAction* item);
    void TrayIconDblClick();
    void cb_FastOpenClick();
    void cb_FastOpenKeyDown(int key, bool autoRepeat);
    void pm_NewClick();
    void pm_RefreshClick();
    void lbx_SessionsClick();
    void lbx_SessionsKeyDown(int key);
    void lbx_SessionsKeyPress(int key);
    void lbx_SessionsMouseDown(Qt::MouseButton button, const QPoint& point);
    void lbx_SessionsDblClick();
    void pm_s_openClick();
    void SessionMenuItemClick(QAction* item);
    void pm_s_copyClick();
    void pm_s_renameClick();
    void pm_s_deleteClick();
    void pm_exportClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void FormCreate();
    void FormShow();
    void FormHide();
    void WMHotKey(quint32 id);
    void RegisterShowHotKey();
    void UnregisterShowHotKey();
    std::string DefaultProtocol() const;
    void PickingFromList();
    bool FillSessionsMenuUntil(const QDeadlineTimer& deadline);

    bool m_endRequested = false;
    bool m_startedHidden = false;
    bool m_pickingFromList = false;

    // The submenu's progress towards the list: its first m_menuKept items were there before
    // the refresh and the first m_menuShown of them already show their entries; the rows
    // from m_menuNextAdd + 1 on have been added, m_menuFirstAdded being the topmost.
    QTimer* m_sessionsMenuFill;
    int m_menuKept = 0;
    int m_menuShown = 0;
    int m_menuNextAdd = -1;
    QAction* m_menuFirstAdded = nullptr;
};

extern Tfrm_Main* frm_Main;
