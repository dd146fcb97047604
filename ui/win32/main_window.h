#pragma once

#include "app/face.h"
#include "app/main_window.h"
#include "ui/win32/dpi.h"
#include "ui/win32/login_dialog.h"
#include "ui/win32/menus.h"
#include "ui/win32/posted_tasks.h"
#include "ui/win32/prior_instance.h"
#include "ui/win32/tray_icon.h"

#include <memory>
#include <string>
#include <vector>
#include <windows.h>

// The main window: a narrow panel with the quick-connect box on top and the saved
// sessions below, the tray icon with its menu, and the session list's context menu. It
// is owned by the hidden application window, so it has no taskbar button. Every event
// goes to the behaviour (app::MainWindow), which decides; this class draws what it is
// told. It exists, often hidden, for the whole run; closing it ends the program.
class Tfrm_Main : public app::Face {
public:
    static constexpr const char* kWindowClass = "Tfrm_Main";

    // Makes the windows, the menus and the tray icon. Raises std::runtime_error when a
    // window cannot be made (no display). PuTTY is started through `launcher`
    // (platform::StartProcess unless given).
    explicit Tfrm_Main(HINSTANCE instance, app::MainWindow::Launcher launcher = {});
    ~Tfrm_Main() override;
    Tfrm_Main(const Tfrm_Main&) = delete;
    Tfrm_Main& operator=(const Tfrm_Main&) = delete;

    app::MainWindow& core() { return m_core; }
    // How this copy meets the others, through its application window.
    ui::PriorInstance& Copies() { return *m_priorInstance; }

    // Called by the message loop for every message before it is dispatched: the window
    // and the login dialog see their keys before their controls do. Returns whether the
    // message was used up.
    bool PreTranslate(MSG& message);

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
    std::vector<app::WindowGeometry> ScreenAreas() const override;
    void ShowWindow() override;
    void HideWindow() override;
    bool WindowVisible() const override;
    void BringForward() override;
    // Explorer's notification area is always there, and takes the icon back when it comes
    // back itself.
    bool TrayAvailable() const override { return true; }
    // Never asked for: the notification area is there whenever a window is.
    void AwaitTray(int) override { m_core.TrayWaitOver(true); }
    void CloseWindow() override;
    void Quit() override;
    void SetCaption(const std::string& caption) override;
    void ShowOptions(const app::Options& options) override;
    void PopUpSessionMenu(app::PopUpAt at) override;
    void PopUpTrayMenu() override;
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
    void RunOnUiThread(std::function<void()> task) override;
    bool RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) override;
    void UnregisterHotKey(std::uint32_t id) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MessageFilterProc(int code, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle,
                       int id, const RECT& place, DWORD visible = WS_VISIBLE);
    void Subclass(HWND control, WNDPROC& original);
    // Gives the controls the fonts and sizes of the monitor's resolution `dpi`.
    void ApplyDpi(unsigned dpi);
    // Where the controls go in the window's client area as it is now.
    struct ControlPlaces {
        SIZE client;
        RECT mini, fastOpen, list, filter;
    };
    ControlPlaces Places() const;
    // Places the controls in the window, or, while it is hidden, as it is next shown.
    void Layout();
    void PlaceControls();
    void Paint();
    void Command(UINT id, UINT code);
    void MenuCommand(UINT id);
    void TrayMenu(POINT at);
    // Activates the program's window that was active last (an open dialog or prompt that
    // keeps the main window disabled, or else the main window), restored if minimised, as
    // activating the application does; false when that window is not shown.
    bool ActivateLastPopup();
    // A box of this thread shown with no owner (visible, enabled, owned by no window), or
    // null.
    HWND UnownedBox() const;
    // Completes a character typed into the quick-connect box (ui::Complete()); returns
    // whether the character was used up. It only changes the text.
    bool FastOpenComplete(char typed);
    void lbx_SessionsMouseDown(LPARAM point);
    // Fills the list with `entries`, or with those at `rows` when given.
    void FillList(const std::vector<std::size_t>* rows);

    HINSTANCE m_instance;
    HWND m_application = nullptr;
    HWND m_window = nullptr;
    HWND sbtn_mini = nullptr;
    HWND cb_FastOpen = nullptr;
    HWND m_fastOpenEdit = nullptr;
    HWND lbx_Sessions = nullptr;
    // The line under the list that shows the typed filter, visible only while there is one.
    HWND lbl_Filter = nullptr;
    WNDPROC m_buttonProc = nullptr;
    WNDPROC m_editProc = nullptr;
    WNDPROC m_listProc = nullptr;
    // The resolution the window is laid out for, and its fonts at it.
    unsigned m_dpi = ui::kDesignDpi;
    std::unique_ptr<ui::ScaledFont> m_font;
    std::unique_ptr<ui::ScaledFont> m_listFont;
    // The client area's size the controls were last placed for, and whether a hidden
    // window's controls wait for their places until it is shown.
    SIZE m_laidOutFor{};
    bool m_layoutPending = false;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    HWND m_lastFocus = nullptr;
    // Gives PreTranslate() the messages of the program's own modal waits (the export's).
    HHOOK m_messageFilter = nullptr;

    // Declared before the behaviour so that it outlives it: the behaviour's host reader
    // may still hand over its result while the behaviour goes away.
    std::unique_ptr<ui::PostedTasks> m_tasks;
    app::MainWindow m_core;
    ui::Menus m_menus;
    std::unique_ptr<ui::TrayIcon> TrayIcon;
    std::unique_ptr<Tfrm_InputUser> m_loginDialog;
    std::unique_ptr<ui::PriorInstance> m_priorInstance;
    // The entries behind the list and the "&Sessions" items, as last shown.
    const std::vector<app::SessionEntry>* m_entries = nullptr;
    // The list shows only some entries (those the filter leaves).
    bool m_listFiltered = false;
    // The quick-connect box's list, in its order.
    std::vector<std::string> m_history;

    // A pick from the quick-connect box's open list is what may start PuTTY; arrow keys
    // and completion only change the text.
    bool m_pickingFromList = false;
};
