#include "recording_face.h"

#include "freed_memory.h"
#include "support/windows_command_line.h"

#include <chrono>

std::vector<std::string> RecordingFace::Calls(const std::string& prefix) const {
    std::vector<std::string> matching;
    for (const std::string& call : calls)
        if (call.starts_with(prefix))
            matching.push_back(call);
    return matching;
}

bool RecordingFace::Wait(std::string call) {
    calls.push_back(std::move(call));
    const unsigned quits = m_quits;
    ++m_waits;
    if (whileOpen)
        whileOpen(calls.back());
    --m_waits;
    return m_quits != quits;
}

void RecordingFace::ShowMessage(const std::string& text) {
    Wait("message:" + text);
}

bool RecordingFace::Confirm(const std::string& text) {
    if (Wait("confirm:" + text) || confirmAnswers.empty())
        return false;
    const bool yes = confirmAnswers.front();
    confirmAnswers.pop_front();
    return yes;
}

std::string RecordingFace::Prompt(const std::string& caption, const std::string& prompt,
                                  const std::string& defaultText) {
    if (Wait("prompt:" + caption + "|" + prompt + "|" + defaultText) || promptAnswers.empty())
        return defaultText;
    const std::optional<std::string> answer = promptAnswers.front();
    promptAnswers.pop_front();
    return answer.value_or(defaultText);
}

std::optional<std::string> RecordingFace::ChooseFile(const std::string& title,
                                                     const std::string& defaultName) {
    if (Wait("choose:" + title + "|" + defaultName) || chosenFiles.empty())
        return std::nullopt;
    const std::optional<std::string> chosen = chosenFiles.front();
    chosenFiles.pop_front();
    return chosen;
}

void RecordingFace::ReportError(const std::exception& error) {
    Wait("error:" + app::DefaultErrorText(error.what()));
}

void RecordingFace::ShowWarning(const std::string& title, const std::string& text) {
    Wait("warning:" + title + "|" + text);
}

void RecordingFace::BringForward() {
    calls.push_back("bring forward");
}

void RecordingFace::Quit() {
    calls.push_back("quit");
    ++m_quits;
}

void RecordingFace::ShowWindow() {
    calls.push_back("show");
    windowVisible = true;
}

void RecordingFace::HideWindow() {
    calls.push_back("hide");
    const bool wasVisible = windowVisible;
    windowVisible = false;
    if (wasVisible && onHide)
        onHide();
}

void RecordingFace::CloseWindow() {
    calls.push_back("close");
    if (onClose)
        onClose();
}

void RecordingFace::SetCaption(const std::string& caption) {
    calls.push_back("caption:" + caption);
}

void RecordingFace::ShowOptions(const app::Options& options) {
    autoLogin = options.autoLogin;
    hideOnStartup = options.hideOnStartup;
    protocol = options.protocol;
}

void RecordingFace::PopUpSessionMenu(app::PopUpAt at) {
    calls.push_back(at == app::PopUpAt::Mouse ? "popup at mouse" : "popup at selection");
}

void RecordingFace::ShowSessions(const std::vector<app::SessionEntry>& entries) {
    calls.push_back("sessions");
    m_entries = &entries;
    listed.clear();
    for (const app::SessionEntry& entry : entries)
        listed.push_back(entry.displayName);
    shown = listed;
    selected.reset();
}

void RecordingFace::ShowFilter(const std::string& text, const std::vector<std::size_t>& rows,
                               std::optional<std::size_t> selectedRow) {
    calls.push_back("filter:" + text);
    filter = text;
    if (text.empty()) {
        shown = listed;
    } else {
        shown.clear();
        for (std::size_t row : rows)
            shown.push_back((*m_entries).at(row).displayName);
    }
    selected.reset();
    if (selectedRow)
        selected = shown.at(*selectedRow);
}

void RecordingFace::AddToHistory(const std::string& address) {
    history.push_back(address);
}

void RecordingFace::ShowLoginDialog(const app::LoginView& view) {
    calls.push_back("login");
    login = view;
    loginVisible = true;
    SetLoginFields(view);
    loginFocus = view.focus;
}

void RecordingFace::SetLoginFields(const app::LoginView& view) {
    loginFields = {view.userName, view.userPW, view.saveName, view.savePW};
}

void RecordingFace::FocusLoginField(app::LoginField field) {
    loginFocus = field;
}

void RecordingFace::CloseLoginDialog() {
    calls.push_back("close login");
    const bool wasVisible = loginVisible;
    loginVisible = false;
    if (wasVisible && onLoginClose)
        onLoginClose();
}

void RecordingFace::RaiseLoginDialog() {
    calls.push_back("raise login");
}

bool RecordingFace::RegisterHotKey(std::uint32_t id, unsigned modifiers, unsigned virtualKey) {
    hotKeys[id] = std::to_string(modifiers) + "+" + std::to_string(virtualKey);
    return true;
}

void RecordingFace::UnregisterHotKey(std::uint32_t id) {
    hotKeys.erase(id);
}

void RecordingFace::RunOnUiThread(std::function<void()> task) {
    {
        std::lock_guard lock(m_tasksLock);
        m_tasks.push_back(std::move(task));
    }
    m_taskPosted.notify_one();
}

bool RecordingFace::RunNextTask(double seconds) {
    std::function<void()> task;
    {
        std::unique_lock lock(m_tasksLock);
        if (!m_taskPosted.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [this] { return !m_tasks.empty(); }))
            return false;
        task = std::move(m_tasks.front());
        m_tasks.pop_front();
    }
    task();
    return true;
}

bool RecordingLauncher::operator()(const platform::ProcessCommand& command) {
    if (fails)
        return false;
    // This stands in for the system's process start, which the program hands the secret to.
    const freed_memory::Pause pause;
    std::vector<std::string> arguments =
        command.argv.empty() ? testing_support::SplitWindowsCommandLine(command.commandLine)
                             : command.argv;
    std::vector<std::string> start;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "-pwfile") {
            start.push_back("-pw");
            start.push_back(command.secret);
            ++i;
        } else {
            start.push_back(arguments[i]);
        }
    }
    starts.push_back(std::move(start));
    return true;
}
