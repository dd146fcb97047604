// Copying, renaming, deleting and exporting saved sessions.

#include "app/main_window.h"

#include "platform/ui/dialogs.h"
#include "sessions/reg_export.h"
#include "sessions/session_store.h"

namespace {

QString Text(const std::string& bytes) {
    return QString::fromStdString(bytes);
}

void SayNameTaken(const std::string& name) {
    ShowPlainMessage(QStringLiteral("A session named \"%1\" already exists.").arg(Text(name)));
}

} // namespace

void Tfrm_Main::pm_s_renameClick() {
    if (!SelectedSession.empty()) {
        const std::string newName =
            InputBox(QStringLiteral("ReName"), QStringLiteral("Input Name"), Text(SelectedSession))
                .toStdString();
        if (!newName.empty() && newName != SelectedSession &&
            MoveSession(SelectedSession, newName, true) == MoveResult::TargetExists)
            SayNameTaken(newName);
    }
    RefreshSessions();
}

void Tfrm_Main::pm_s_copyClick() {
    if (!SelectedSession.empty()) {
        const std::string newName =
            InputBox(QStringLiteral("Copy"), QStringLiteral("Input Session Name"),
                     Text(SelectedSession))
                .toStdString();
        if (!newName.empty() && newName != SelectedSession) {
            // Another session's host is never replaced: a taken name copies nothing.
            if (MoveSession(SelectedSession, newName, false) == MoveResult::TargetExists) {
                SayNameTaken(newName);
            } else {
                const std::string host =
                    InputBox(QStringLiteral("Copy"), QStringLiteral("Input Host Name"),
                             QStringLiteral("127.0.0.1"))
                        .toStdString();
                if (!host.empty())
                    WriteSessionValues(newName, {{"HostName", host}});
            }
        }
    }
    RefreshSessions();
}

void Tfrm_Main::pm_s_deleteClick() {
    if (!ConfirmBox(QStringLiteral("Delete?")))
        return;
    if (!SelectedSession.empty())
        DeleteSession(SelectedSession);
    RefreshSessions();
}

void Tfrm_Main::pm_exportClick() {
    ShowPlainMessage(Text(ExportMessage(ExportSessions("./putty.reg"))));
}
