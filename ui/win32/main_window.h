#pragma once

#include "app/face.h"
#include "app/main_window.h"
#include "instance/one_instance.h"
#include "ui/win32/login_dialog.h"
#include "ui/win32/menus.h"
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

    // Start-up: the single-instance guard looks for an earlier copy, then the behaviour's
    // creation handler runs with the program's arguments.
    void Start(const std::vector<std::string>& arguments);
    bool EndRequested() const { return m_core.EndRequested(); }
    bool ShowOnStart() const { return m_core.ShowOnStart(); }
    // This copy found an earlier one running and ends without its close handler.
    bool GivesWay() const { return m_priorInstance && m_priorInstance->GivesWay(); }

    // Called by the message loop for every message before it is dispatched: the window
    // and the login dialog see their keys before their controls do. Returns whether the
    // message was used up.
    bool PreTranslate(MSG& message);

    // The end of the run: a window still visible is hidden as it goes, which saves its
    // geometry (not for a copy that gives way, nor when the desktop session ended); the
    // tray icon goes, and the single-instance guard lets go of its mutex or, in a copy
    // that gives way, brings the earlier copy forward.
    void Finish();

    // app::Face
    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    std::string Prompt(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
    std::optional<std::string> ChooseFile(const std::string& title,
                                          const std::string& defaultName) override;
    void ReportError(const std::exception& error) override;
    app::WindowGeometry Geometry() const override;
    void SetGeometry(const app::WindowGeometry& geometry) override;
    void ShowWindow() override;
    void HideWindow() override;
    bool WindowVisible() const override;
    void CloseWindow() override;
    void SetCaption(const std::string& caption) override;
    void ShowOptions(bool autoLogin, bool hideOnStartup, app::Protocol protocol) override;
    void ShowSessions(const std::vector<app::SessionEntry>& entries) override;
    void AddToHistory(const std::string& address) override;
    void ShowLoginDialog(const app::LoginView& view) override;
    void RaiseLoginDialog() override;
    bool LoginDialogVisible() const override;
    bool RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) override;
    void UnregisterHotKey(std::uint32_t id) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ApplicationProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControl(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    HWND CreateControl(const char* windowClass, const char* text, DWORD style, DWORD exStyle,
                       int id);
    void Subclass(HWND control, WNDPROC& original);
    void Layout();
    void Paint();
    void Command(UINT id, UINT code);
    void MenuCommand(UINT id);
    void Close();
    void TrayMenu(POINT at);
    bool FastOpenComplete(char typed);
    void lbx_SessionsMouseDown(LPARAM point);

    HINSTANCE m_instance;
    HWND m_application = nullptr;
    HWND m_window = nullptr;
    HWND sbtn_mini = nullptr;
    HWND cb_FastOpen = nullptr;
    HWND m_fastOpenEdit = nullptr;
    HWND lbx_Sessions = nullptr;
    WNDPROC m_buttonProc = nullptr;
    WNDPROC m_editProc = nullptr;
    WNDPROC m_listProc = nullptr;
    HFONT m_listFont = nullptr;
    HICON m_icon = nullptr;
    HICON m_smallIcon = nullptr;
    HWND m_lastFocus = nullptr;

    app::MainWindow m_core;
    ui::Menus m_menus;
    std::unique_ptr<ui::TrayIcon> TrayIcon;
    std::unique_ptr<Tfrm_InputUser> m_loginDialog;
    std::unique_ptr<ui::PriorInstance> m_priorInstance;
    // Keeps the single-instance guard (OneInstance) placed on the window.
    std::unique_ptr<TComponentOwner> m_components;
    // The names behind the "&Sessions" items, in their order.
    std::vector<std::string> m_sessionNames;

    // A pick from the quick-connect box's open list is what may start PuTTY; arrow keys
    // and completion only change the text.
    bool m_pickingFromList = false;
    bool m_closed = false;
    // Hiding runs the behaviour's hide handler unless set.
    bool m_quietHide = false;
};
