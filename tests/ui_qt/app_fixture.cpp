/*
 * Sets up and tears down one in-process run of the program for UI tests, and supplies helpers that
 * drive its windows and modal boxes. The constructor clears the old files and writes the new
 * settings and session files. Start builds the main window and the login dialog, and the
 * destructor releases them in reverse order and removes the files. WhenModal, AnswerPrompts and
 * AnswerMessageBox poll every 10 ms from timers parented to qApp, so they must be set up before
 * the code that opens the box runs.
 */
#include "app_fixture.h"

#include "app/usage_store.h"
#include "ui/qt/wrappable_text.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

AppFixture::AppFixture(const char* settings,
                       const std::map<std::string, std::string>& sessionFiles) {
    settingsPath =
        QDir(QCoreApplication::applicationDirPath()).filePath("Quorvel.ini").toStdString();
    // Leftover settings and usage files are removed first, so each test starts from none, whatever
    // an earlier test left beside the executable.
    std::filesystem::remove(settingsPath);
    std::filesystem::remove(app::UsageFilePath(settingsPath));
    recordPath = home.root() + "/record";
    // Points the recorder at this fixture's own home, overwriting any earlier value.
    setenv("QUORVEL_RECORD", recordPath.c_str(), 1);
    if (settings) {
        QString text = QString::fromUtf8(settings);
        text.replace("%PUTTY%", QString::fromUtf8(testing_support::kPuttyRecorder));
        testing_support::WriteFile(settingsPath, text.toStdString());
    }
    for (const auto& [file, content] : sessionFiles)
        testing_support::WriteFile(home.sessionsDir() + "/" + file, content);
}

AppFixture::~AppFixture() {
    // The frm_ pointers are cleared before their owners go, and the dialog is reset before the
    // main window whose core it was built from.
    frm_InputUser = nullptr;
    loginDialog.reset();
    if (mainWindow)
        mainWindow->hide();
    mainWindow.reset();
    frm_Main = nullptr;
    std::error_code ignored;
    // Owner permissions are restored before removal; errors go to `ignored` because either file
    // may already be missing.
    std::filesystem::permissions(settingsPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove(settingsPath, ignored);
    std::filesystem::remove(app::UsageFilePath(settingsPath), ignored);
}

void AppFixture::Start() {
    // Each start is counted before it is passed on, which is what SettledLaunchCount returns.
    mainWindow =
        std::make_unique<Tfrm_Main>(nullptr, [this](const platform::ProcessCommand& command) {
            ++startCount;
            return platform::StartProcess(command);
        });
    frm_Main = mainWindow.get();
    loginDialog = std::make_unique<Tfrm_InputUser>(mainWindow->core().loginDialog());
    frm_InputUser = loginDialog.get();
    // FormCreate runs once both windows and their frm_ pointers are set.
    mainWindow->core().FormCreate({});
}

void AppFixture::SetAutoLogin(bool checked) {
    // Triggers only on a mismatch, since a trigger flips the setting; calling it twice with the
    // same value changes nothing.
    if (mainWindow->core().AutoLogin() != checked)
        Item("pm_AutoLogin")->trigger();
}

QAction* AppFixture::Item(const char* name) const {
    const QString wanted = QString::fromLatin1(name);
    // The popup menu is searched first, and the main window's whole tree is the fallback.
    if (auto* item = mainWindow->controls().PopupMenu->findChild<QAction*>(wanted))
        return item;
    return mainWindow->findChild<QAction*>(wanted);
}

QStringList AppFixture::ListEntries() const {
    QStringList entries;
    const QAbstractItemModel* rows = mainWindow->controls().lbx_Sessions->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        entries << rows->index(row, 0).data().toString();
    return entries;
}

QModelIndex AppFixture::ListRow(int row) const {
    return mainWindow->controls().lbx_Sessions->model()->index(row, 0);
}

QList<QAction*> AppFixture::SubmenuItems() const {
    QMenu* submenu = mainWindow->controls().sessionsMenu->menu();
    // Emitting aboutToShow lets the submenu fill its items as it would when opened, without
    // showing it.
    emit submenu->aboutToShow();
    return submenu->actions();
}

QStringList AppFixture::SubmenuCaptions() const {
    QStringList captions;
    for (const QAction* item : SubmenuItems())
        captions << item->text();
    return captions;
}

std::string AppFixture::SessionFile(const std::string& fileName) const {
    return testing_support::ReadFile(home.sessionsDir() + "/" + fileName);
}

std::vector<QStringList> AppFixture::Launches(int runs, double seconds) const {
    const QString text =
        QString::fromStdString(testing_support::WaitForRecord(recordPath, runs, seconds));
    std::vector<QStringList> launches;
    // Each "run" line starts a new launch, and the following lines are its arguments; "end" lines,
    // empty lines and anything before the first "run" are dropped. For example,
    // "run\n-load\nweb\nend\n" gives one launch {"-load", "web"}.
    for (const QString& line : text.split('\n')) {
        if (line == "run")
            launches.emplace_back();
        else if (!launches.empty() && line != "end" && !line.isEmpty())
            launches.back() << line;
    }
    return launches;
}

int AppFixture::SettledLaunchCount(int expected) const {
    // Launches is called only to wait until `expected` starts are recorded or 10 seconds pass; its
    // result is dropped.
    Launches(expected);
    return startCount;
}

void WhenModal(std::function<void(QWidget*)> act, std::function<bool(QWidget*)> ready) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, act, ready] {
        // The timer stops and is deleted before `act` runs, so a box opened inside act, or act's
        // own nested loop, gets no second call.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && (!ready || ready(modal))) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

void AnswerPrompts(std::vector<std::pair<QString, std::optional<QString>>> answers) {
    auto* timer = new QTimer(qApp);
    // Shared so that every tick of the copied lambda consumes one queue.
    auto pending = std::make_shared<decltype(answers)>(std::move(answers));
    QObject::connect(timer, &QTimer::timeout, [timer, pending] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* label = dialog ? dialog->findChild<QLabel*>() : nullptr;
        // Nothing happens until the modal dialog's first label shows the front prompt's text, so
        // answers apply in order and other dialogs are left alone.
        if (!label || pending->empty() || label->text() != pending->front().first)
            return;
        const std::optional<QString> answer = pending->front().second;
        pending->erase(pending->begin());
        if (answer) {
            dialog->findChild<QLineEdit*>()->setText(*answer);
            dialog->accept();
        } else {
            dialog->reject();
        }
        if (pending->empty()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

void AnswerMessageBox(const QString& button, QString* text) {
    WhenModal([button, text](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        // As the user reads it: without the breaks a long word may be given.
        if (text)
            *text = box->text().remove(ui::kInvisibleBreak);
        // Buttons are matched by their exact caption.
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == button)
                candidate->click();
    });
}

void RunAsUserAction(const std::function<void()>& handler) {
    bool done = false;
    // The handler is queued on qApp, and this call spins the event loop, waking at least every 50
    // ms, until the handler has ended.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // Its destructor sets done, so the wait also ends when the handler exits by an
            // exception.
            struct MarkDone {
                bool& done;
                ~MarkDone() { done = true; }
            } markDone{done};
            handler();
        },
        Qt::QueuedConnection);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}
