// Starting PuTTY: the one launch path, the quick-connect box and "&New Session".

#include "app/main_window.h"

#include "launch/putty_command.h"
#include "platform/process.h"

#include <QAction>
#include <QComboBox>

std::string Tfrm_Main::DefaultProtocol() const {
    const std::pair<const QAction*, const char*> protocols[] = {
        {pm_p_Raw, "raw"}, {pm_p_Telnet, "telnet"}, {pm_p_SSH, "ssh"}, {pm_p_Rlogin, "rlogin"}};
    for (const auto& [item, name] : protocols)
        if (item->isChecked())
            return name;
    return {};
}

void Tfrm_Main::LaunchPutty(const std::string& target, const std::string& user,
                            const std::string& password, bool hostMode) {
    // Neither a refused address nor a failed start is reported: no PuTTY window comes up.
    const PuttyCommand command =
        BuildPuttyCommand(PuttyPath, target, user, password, hostMode, DefaultProtocol());
    if (const auto* start = std::get_if<platform::ProcessCommand>(&command))
        platform::StartProcess(*start);
}

void Tfrm_Main::cb_FastOpenClick() {
    const QString text = cb_FastOpen->currentText();
    if (text.isEmpty())
        return;
    cb_FastOpen->addItem(text);
    LaunchPutty(text.toStdString(), "", "", true);
}

void Tfrm_Main::cb_FastOpenKeyDown(int key, bool autoRepeat) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !autoRepeat)
        cb_FastOpenClick();
}

void Tfrm_Main::pm_NewClick() {
    LaunchPutty("", "", "", false);
}
