#include "ui/qt/program.h"

#include "app/main_window.h"
#include "app/program.h"
#include "app/running_copy.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/login_dialog.h"
#include "ui/qt/main_window.h"
#include "ui/qt/prior_instance.h"
#include "ui/qt/session_end.h"
#include "ui/qt/taskbar.h"
#include "ui/qt/title_buttons.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <optional>

namespace {

// The Qt face of a whole run: the application object, the two windows, the copies' socket
// and the desktop's ways of ending the session.
class QtProgram final : public app::ProgramFace {
public:
    QtProgram(int& argc, char** argv, std::function<void(QWidget&)> started)
        : m_app(argc, argv)
        , m_started(std::move(started)) {
        QApplication::setApplicationName(QString::fromLatin1(app::kApplicationTitle));
        // Every window the program opens, the tray icon's and each menu's included, hands the
        // X server this icon in all its sizes when it is created. 64 pixels is the most a
        // window manager draws for these tool windows; the 128 pixel size alone would be two
        // thirds of what is converted and sent each time.
        QApplication::setWindowIcon(AppIcon(64));
        // The window hides rather than closes; only "&Close" ends the program.
        QApplication::setQuitOnLastWindowClosed(false);
        m_mainWindow.emplace();
        frm_Main = &*m_mainWindow;
        m_loginDialog.emplace(m_mainWindow->core().loginDialog());
        frm_InputUser = &*m_loginDialog;
        app::MainWindow& core = m_mainWindow->core();
        m_signals.Deliver([&core] { core.EndSignal(); }, &*m_mainWindow);
        QObject::connect(&m_app, &QGuiApplication::commitDataRequest, &*m_mainWindow,
                         [&core] { core.QueryEndSession(); });
    }

    ~QtProgram() override {
        frm_InputUser = nullptr;
        m_loginDialog.reset();
        frm_Main = nullptr;
    }

    app::MainWindow& Window() override { return m_mainWindow->core(); }
    app::Face& Windows() override { return *m_mainWindow; }
    app::CopyTransport& Copies() override { return m_copies; }

    int RunEventLoop() override {
        Tfrm_Main& window = *m_mainWindow;
        // Hidden in the tray, the window still gets its native window and its style once the
        // event loop runs, and the tray menu its own and its layout: the menu, whose
        // transient parent the window is, would otherwise make all of them as it first
        // opens, and Super+Q would make the window's as it first shows it.
        if (!window.isVisible())
            QTimer::singleShot(0, &window, [&window] {
                window.winId();
                window.ensurePolished();
                // The hints each show sets as well, so that the atoms they name are known
                // by the first show.
                ui::DropMinimiseAndMaximise(&window);
                ui::HideTaskbarButton(&window);
                QMenu* trayMenu = window.controls().PopupMenu;
                trayMenu->winId();
                trayMenu->sizeHint();
            });
        if (m_started)
            m_started(window);
        m_loopRunning = true;
        const int result = m_app.exec();
        m_loopRunning = false;
        return result;
    }

    Loop LoopState() const override {
        if (!m_loopRunning)
            return Loop::NotRunning;
        // A box, prompt, menu or the chooser runs an event loop of its own inside the
        // application's.
        return QThread::currentThread()->loopLevel() > 1 ? Loop::Waiting : Loop::AtRest;
    }

private:
    // First, so that a signal is caught from the face's first instant to its last.
    ui::SessionEnd m_signals;
    ui::GuardedApplication m_app;
    std::function<void(QWidget&)> m_started;
    ui::SocketTransport m_copies;
    std::optional<Tfrm_Main> m_mainWindow;
    std::optional<Tfrm_InputUser> m_loginDialog;
    bool m_loopRunning = false;
};

} // namespace

int ui::RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& started) {
    // Named as the user typed it, less the directory.
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "quorvel";
    app::StandardConsole console;
    ui::SocketHandOver handOver;
    return app::RunProgram(std::vector<std::string>(argv + 1, argv + argc), program, console,
                           handOver, [&]() -> std::unique_ptr<app::ProgramFace> {
                               return std::make_unique<QtProgram>(argc, argv, started);
                           });
}
