// Copying, renaming, deleting and exporting saved sessions: pm_s_copyClick,
// pm_s_renameClick, pm_s_deleteClick, pm_exportClick. What the usage file knows of a
// session follows its rename and goes with its deletion; a copy starts unknown.

#include "app/main_window.h"

#include "sessions/reg_export.h"
#include "sessions/session_store.h"

#include <string>
#include <utility>

namespace app {

void MainWindow::SayNameTaken(const std::string& name) {
    m_face.ShowMessage("A session named \"" + name + "\" already exists.");
}

// Each acts on the session its prompt or question names: the tray menu stays live while
// one waits, and its Refresh may move the selection meanwhile.
void MainWindow::pm_s_renameClick() {
    const std::string name = SelectedSession;
    if (!name.empty()) {
        const std::string newName = m_face.Prompt("ReName", "Input Name", name);
        if (!newName.empty() && newName != name) {
            switch (MoveSession(name, newName, true)) {
            case MoveResult::Moved:
                Usage().FollowRename(name, newName);
                break;
            case MoveResult::TargetExists:
                SayNameTaken(newName);
                break;
            case MoveResult::SourceMissing:
                break;
            }
        }
    }
    RefreshSessions();
}

void MainWindow::pm_s_copyClick() {
    const std::string name = SelectedSession;
    if (!name.empty()) {
        const std::string newName = m_face.Prompt("Copy", "Input Session Name", name);
        if (!newName.empty() && newName != name) {
            // Another session's host is never replaced: a taken name copies nothing.
            if (MoveSession(name, newName, false) == MoveResult::TargetExists) {
                SayNameTaken(newName);
            } else {
                const std::string host = m_face.Prompt("Copy", "Input Host Name", "127.0.0.1");
                if (!host.empty())
                    WriteSessionValues(newName, {{"HostName", host}});
            }
        }
    }
    RefreshSessions();
}

void MainWindow::pm_s_deleteClick() {
    const std::string name = SelectedSession;
    if (!m_face.Confirm("Delete?"))
        return;
    if (!name.empty() && DeleteSession(name))
        Usage().Forget(name);
    RefreshSessions();
}

void MainWindow::pm_exportClick() {
    // Windows serves the window's messages, the tray menu's among them, while the registry
    // editor writes the file: a second export then would start a second editor on it.
    if (std::exchange(m_exporting, true))
        return;
    struct Done {
        bool& exporting;
        ~Done() { exporting = false; }
    };
    std::string message;
    {
        const Done done{m_exporting};
        message = ExportMessage(ExportSessions("./putty.reg"));
    }
    m_face.ShowMessage(message);
}

} // namespace app
