#pragma once

#include "support/test_home.h"
#include "ui/qt/login_dialog.h"
#include "ui/qt/main_window.h"
#include "ui/qt/sessions_menu.h"

class QAction;

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One start of the program inside the test process: a private home with the given
// session files, a settings file beside the test executable, and the two windows.
class AppFixture {
public:
    // `settings` is the text of Quorvel.ini; nullptr leaves no settings file at all.
    // "%PUTTY%" in it stands for the recording stand-in.
    explicit AppFixture(const char* settings = "[PROGRAM]\nPUTTY=%PUTTY%\n",
                        const std::map<std::string, std::string>& sessionFiles = {});
    ~AppFixture();

    // Builds the windows, as the program entry does.
    void Start();

    testing_support::TestHome home;
    std::string settingsPath;
    std::string recordPath;
    std::unique_ptr<Tfrm_Main> mainWindow;
    std::unique_ptr<Tfrm_InputUser> loginDialog;

    // Sets "Auto-Login" as a click on its menu item would.
    void SetAutoLogin(bool checked);
    // The menu item of that object name, in the tray menu or the session context menu.
    QAction* Item(const char* name) const;

    // The list's rows as shown, and the index of one of them.
    QStringList ListEntries() const;
    QModelIndex ListRow(int row) const;
    // The "&Sessions" submenu's items as the user finds them on opening the tray menu.
    QList<QAction*> SubmenuItems() const;
    QStringList SubmenuCaptions() const;
    std::string SessionFile(const std::string& fileName) const;
    // The arguments of each recorded start of the stand-in, once `runs` are recorded or
    // `seconds` have passed.
    std::vector<QStringList> Launches(int runs, double seconds = 10) const;
    // How many times PuTTY was started, once `expected` starts are recorded: each start
    // is counted as it is made, so "nothing else started" needs no waiting.
    int SettledLaunchCount(int expected) const;
    int startCount = 0;
};

// Every test class of this executable, run one after the other by main().
std::vector<std::function<QObject*()>>& TestClasses();
#define REGISTER_TEST_CLASS(Class)                                                                 \
    static const bool Class##Registered = (TestClasses().push_back([] { return new Class; }), true);

// Runs `handler` the way the event loop runs a user's action, through the
// application's error guard, and returns once it has finished.
void RunAsUserAction(const std::function<void()>& handler);

// Runs `act` on the next modal widget (dialog, message box, prompt, the login dialog) once
// it is open, and `ready` says so when given.
void WhenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> ready = {});

// Answers the text prompts that open one after the other: each pair is a prompt's text
// and what to type into it before "OK" (an empty optional presses "Cancel").
void AnswerPrompts(std::vector<std::pair<QString, std::optional<QString>>> answers);

// Presses the button captioned `button` in the next message box; returns its text
// through `text` once answered.
void AnswerMessageBox(const QString& button, QString* text = nullptr);
