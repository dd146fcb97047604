#pragma once

#include "app/face.h"
#include "app/main_window.h"
#include "ui/qt/tray_icon.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QToolButton;

namespace ui {
class PortalShortcut;
class SessionListModel;
class SessionsMenu;
} // namespace ui

// The main window's widgets: a narrow panel with the quick-connect box on top and the
// saved sessions below, the tray icon with its menu, and the session list's context menu.
// Every event goes to the behaviour (app::MainWindow), which decides; this class draws
// what it is told. It exists, often hidden, for the whole run; closing it ends the program.
class Tfrm_Main : public QWidget, public app::Face {
    Q_OBJECT

public:
    // PuTTY is started through `launcher` (platform::StartProcess unless given).
    explicit Tfrm_Main(QWidget* parent = nullptr, app::MainWindow::Launcher launcher = {});
    ~Tfrm_Main() override;

    app::MainWindow& core() { return m_core; }

    // The widgets, for the tests.
    struct Controls {
        QComboBox* cb_FastOpen;
        QListView* lbx_Sessions;
        QWidget* pnl_FastOpen;
        QMenu* PopupMenu;
        QAction* pm_AutoLogin;
        QAction* pm_HideOnStartup;
        QAction* pm_p_SSH;
        QAction* pm_About;
        QMenu* pm_SelectSession;
        ui::TrayIcon* TrayIcon;
        ui::SessionsMenu* sessionsMenu;
        // The filter line under the list, shown while a filter is typed.
        QLabel* lbl_Filter;
    };
    const Controls& controls() const { return m_controls; }
    // A right-button press at `point` of the list's viewport.
    void lbx_SessionsMouseDown(Qt::MouseButton button, const QPoint& point);

    // app::Face
    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    std::string Prompt(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
    std::optional<std::string> ChooseFile(const std::string& title,
                                          const std::string& defaultName) override;
    void ReportError(const std::exception& error) override;
    void ShowWarning(const std::string& title, const std::string& text) override;
    app::WindowGeometry Geometry() const override;
    void SetGeometry(const app::WindowGeometry& geometry) override;
    void ShowWindow() override;
    void HideWindow() override;
    bool WindowVisible() const override;
    void BringForward() override;
    bool TrayAvailable() const override;
    void CloseWindow() override;
    void Quit() override;
    void SetCaption(const std::string& caption) override;
    void ShowOptions(const app::Options& options) override;
    void PopUpSessionMenu(app::PopUpAt at) override;
    void ShowSessions(const std::vector<app::SessionEntry>& entries) override;
    void ShowFilter(const std::string& filter, const std::vector<std::size_t>& rows,
                    std::optional<std::size_t> selected) override;
    void AddToHistory(const std::string& address) override;
    std::string FastOpenText() const override;
    void ShowLoginDialog(const app::LoginView& view) override;
    void SetLoginFields(const app::LoginView& view) override;
    app::LoginInput LoginFields() const override;
    void FocusLoginField(app::LoginField field) override;
    void CloseLoginDialog() override;
    void RaiseLoginDialog() override;
    bool LoginDialogVisible() const override;
    bool RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) override;
    void UnregisterHotKey(std::uint32_t id) override;
    void RunOnUiThread(std::function<void()> task) override;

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
    // Adds the items of the menu `id` to `menu`, its submenus' with them.
    void AddItems(QMenu* menu, app::MenuId id);
    void FormShow();
    void pnl_FastOpenResize();
    bool FastOpenKeyPress(QKeyEvent* key);
    bool SessionsKeyPress(QKeyEvent* key);

    app::MainWindow m_core;
    Controls m_controls{};

    QFrame* pnl_main;
    QWidget* pnl_FastOpen;
    QToolButton* sbtn_mini;
    QComboBox* cb_FastOpen;
    QListView* lbx_Sessions;
    ui::SessionListModel* m_sessionRows;
    QLabel* lbl_Filter;
    QMenu* PopupMenu;
    QMenu* pm_SelectSession;
    // The check and radio items, with what each stands for.
    std::vector<std::pair<QAction*, app::Command>> m_checkItems;
    ui::TrayIcon* TrayIcon;
    std::unique_ptr<ui::SessionsMenu> m_sessionsMenu;
    QPointer<ui::PortalShortcut> m_portalShortcut;

    bool m_pickingFromList = false;
};

extern Tfrm_Main* frm_Main;
