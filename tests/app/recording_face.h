#pragma once

#include "app/face.h"
#include "platform/process.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A face that draws nothing: it records what the behaviour asks of it, one line per call,
// and answers the modal questions from queues the test fills (an empty queue answers as
// Cancel, No and a cancelled chooser do).
class RecordingFace : public app::Face {
public:
    std::vector<std::string> calls;
    // A prompt's answer; nothing presses "Cancel".
    std::deque<std::optional<std::string>> promptAnswers;
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<std::string>> chosenFiles;

    app::WindowGeometry geometry{162, 270, 192, 107};
    bool windowVisible = false;
    bool loginVisible = false;
    std::vector<std::string> listed;
    // What the list shows under the typed filter, and the name of its selected row.
    std::string filter;
    std::vector<std::string> shown;
    std::optional<std::string> selected;
    std::vector<std::string> history;
    std::string fastOpenText;
    std::map<std::uint32_t, std::string> hotKeys;
    bool autoLogin = false;
    bool hideOnStartup = false;
    app::Protocol protocol = app::Protocol::SSH;
    // What the login dialog last opened with, and what its fields hold now.
    std::optional<app::LoginView> login;
    app::LoginInput loginFields;
    std::optional<app::LoginField> loginFocus;
    bool trayAvailable = true;

    // Whether a box, a prompt or the chooser waits now.
    bool Waiting() const { return m_waits > 0; }

    // The calls whose line starts with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const;

    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    std::string Prompt(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
    std::optional<std::string> ChooseFile(const std::string& title,
                                          const std::string& defaultName) override;
    void ReportError(const std::exception& error) override;
    void ShowWarning(const std::string& title, const std::string& text) override;
    app::WindowGeometry Geometry() const override { return geometry; }
    void SetGeometry(const app::WindowGeometry& value) override { geometry = value; }
    void ShowWindow() override;
    void HideWindow() override;
    bool WindowVisible() const override { return windowVisible; }
    void BringForward() override;
    bool TrayAvailable() const override { return trayAvailable; }
    void CloseWindow() override;
    void Quit() override;
    void SetCaption(const std::string& caption) override;
    void ShowOptions(const app::Options& options) override;
    void PopUpSessionMenu(app::PopUpAt at) override;
    void ShowSessions(const std::vector<app::SessionEntry>& entries) override;
    void ShowFilter(const std::string& filter, const std::vector<std::size_t>& rows,
                    std::optional<std::size_t> selected) override;
    void AddToHistory(const std::string& address) override;
    std::string FastOpenText() const override { return fastOpenText; }
    void ShowLoginDialog(const app::LoginView& view) override;
    void SetLoginFields(const app::LoginView& view) override;
    app::LoginInput LoginFields() const override { return loginFields; }
    void FocusLoginField(app::LoginField field) override;
    void CloseLoginDialog() override;
    void RaiseLoginDialog() override;
    bool LoginDialogVisible() const override { return loginVisible; }
    bool RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) override;
    void UnregisterHotKey(std::uint32_t id) override;
    void RunOnUiThread(std::function<void()> task) override;

    // Waits up to `seconds` for a task handed to RunOnUiThread() and runs it; whether there
    // was one.
    bool RunNextTask(double seconds = 10);

    // Hides the window as the face does, which runs the behaviour's hide handler.
    std::function<void()> onHide;
    // Closes the login dialog as the face does, which runs its close handler.
    std::function<void()> onLoginClose;
    // Closes the window as the face does, which runs the behaviour's close handler.
    std::function<void()> onClose;
    // What the event loop serves while a box, a prompt or the chooser waits, given that
    // call's line. A Quit() meanwhile ends the wait as cancelled.
    std::function<void(const std::string& call)> whileOpen;

private:
    // Records `call` and runs whileOpen; true when a Quit() ended the wait.
    bool Wait(std::string call);

    unsigned m_quits = 0;
    int m_waits = 0;
    const std::vector<app::SessionEntry>* m_entries = nullptr;
    std::mutex m_tasksLock;
    std::condition_variable m_taskPosted;
    std::deque<std::function<void()>> m_tasks;
};

// PuTTY's starts, as the behaviour asked for them: each start's arguments after the
// program, whichever native form the platform uses (the password as "-pw" and its value
// on both, though on POSIX it travels through a pipe).
struct RecordingLauncher {
    std::vector<std::vector<std::string>> starts;
    // Every start fails, as with a PuTTY path that leads nowhere; none is recorded.
    bool fails = false;
    bool operator()(const platform::ProcessCommand& command);
};
