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

void MainWindow::pm_s_renameClick() {
    if (!SelectedSession.empty()) {
        const std::string newName = m_face.Prompt("ReName", "Input Name", SelectedSession);
        if (!newName.empty() && newName != SelectedSession) {
            switch (MoveSession(SelectedSession, newName, true)) {
            case MoveResult::Moved:
                Usage().FollowRename(SelectedSession, newName);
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
    if (!SelectedSession.empty()) {
        const std::string newName = m_face.Prompt("Copy", "Input Session Name", SelectedSession);
        if (!newName.empty() && newName != SelectedSession) {
            // Another session's host is never replaced: a taken name copies nothing.
            if (MoveSession(SelectedSession, newName, false) == MoveResult::TargetExists) {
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
    if (!m_face.Confirm("Delete?"))
        return;
    if (!SelectedSession.empty() && DeleteSession(SelectedSession))
        Usage().Forget(SelectedSession);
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
