#include "ui/qt/program.h"

#include "app/version.h"
#include "platform/harden.h"
#include "sessions/session_list.h"
#include "ui/qt/app_icon.h"
#include "ui/qt/command_line.h"
#include "ui/qt/error_handler.h"
#include "ui/qt/instance_host.h"
#include "ui/qt/login_dialog.h"
#include "ui/qt/main_window.h"
#include "ui/qt/session_end.h"
#include "ui/qt/taskbar.h"
#include "ui/qt/title_buttons.h"
#include "ui/qt/tray_presence.h"

#include <QGuiApplication>
#include <QMenu>
#include <QSessionManager>
#include <QTimer>
#include <filesystem>
#include <iostream>

// What a copy that gives way asks of the copy already running.
static instance::PriorRequest RequestOf(const ui::CommandLine& commandLine) {
    if (commandLine.open)
        return {instance::PriorRequest::Kind::Open, *commandLine.open};
    if (commandLine.show)
        return {instance::PriorRequest::Kind::Show, {}};
    return {};
}

// The names are bytes, written as they are.
static int ListSessions() {
    const auto entries = LoadSessionEntries();
    if (!entries) {
        std::cerr << "quorvel: the saved sessions cannot be read\n";
        return 1;
    }
    for (const app::SessionEntry& entry : *entries)
        std::cout << entry.displayName << '\n';
    return std::cout.flush() ? 0 : 1;
}

static int Run(int argc, char** argv, const ui::CommandLine& commandLine,
               const std::function<void(QWidget&)>& started) {
    ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // Every window the program opens, the tray icon's and each menu's included, hands the
    // X server this icon in all its sizes when it is created. 64 pixels is the most a
    // window manager draws for these tool windows; the 128 pixel size alone would be two
    // thirds of what is converted and sent each time.
    QApplication::setWindowIcon(AppIcon(64));
    // The window hides rather than closes; only "&Close" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    // Signals that end the session close the program as "&Close" does.
    ui::SessionEnd sessionEnd([] {
        if (frm_Main)
            frm_Main->close();
    });

    int result = 0;
    std::string failure;
    {
        Tfrm_Main mainWindow;
        frm_Main = &mainWindow;
        Tfrm_InputUser loginDialog(mainWindow.core().loginDialog());
        frm_InputUser = &loginDialog;
        // The desktop session ending asks both windows whether they may close.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainWindow, [] {
            frm_InputUser->FormCloseQuery();
            frm_Main->core().FormCloseQuery();
        });

        ui::InstanceHost* host = ui::InstanceHost::Of(&mainWindow);
        host->SetRequest(RequestOf(commandLine),
                         [&failure](const std::string& text) { failure = text; });
        const bool first = !host->GivesWay() && !mainWindow.EndRequested();
        // With no tray to hold the icon the window is the only way in.
        if (mainWindow.ShowOnStart() || (!mainWindow.EndRequested() && ui::ShowBecauseNoTray()))
            mainWindow.show();
        if (first && commandLine.show)
            mainWindow.ShowMainWindow();
        if (first && commandLine.open) {
            if (IsListedSession(*commandLine.open))
                QTimer::singleShot(0, &mainWindow,
                                   [&] { mainWindow.OpenSession(*commandLine.open); });
            else
                std::cerr << "quorvel: no saved session is named \"" << *commandLine.open << "\"\n";
        }
        // Hidden in the tray, the first copy's window still gets its native window and its style
        // once the event loop runs, and the tray menu its own and its layout: the menu, whose
        // transient parent the window is, would otherwise make all of them as it first
        // opens, and Super+Q would make the window's as it first shows it.
        if (first && !mainWindow.EndRequested() && !mainWindow.isVisible())
            QTimer::singleShot(0, &mainWindow, [&mainWindow] {
                mainWindow.winId();
                mainWindow.ensurePolished();
                // The hints each show sets as well, so that the atoms they name are known
                // by the first show.
                ui::DropMinimiseAndMaximise(&mainWindow);
                ui::HideTaskbarButton(&mainWindow);
                QMenu* trayMenu = mainWindow.controls().PopupMenu;
                trayMenu->winId();
                trayMenu->sizeHint();
            });
        if (started)
            started(mainWindow);
        if (!mainWindow.EndRequested())
            result = app.exec();
        // A window still visible is hidden as it goes, which saves its geometry.
        mainWindow.hide();
        frm_InputUser = nullptr;
    }
    frm_Main = nullptr;
    if (!failure.empty()) {
        std::cerr << "quorvel: " << failure << '\n';
        return 1;
    }
    return result;
}

int ui::RunProgram(int argc, char** argv, const std::function<void(QWidget&)>& started) {
    platform::HardenProcess();
    const auto parsed = ui::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "quorvel: " << *error << "\nTry 'quorvel --help' for more.\n";
        return 2;
    }
    const auto& commandLine = std::get<ui::CommandLine>(parsed);
    switch (commandLine.action) {
    case ui::CommandLine::Action::Help:
        // Named as the user typed it, less the directory.
        std::cout << ui::Usage(argc > 0 ? std::filesystem::path(argv[0]).filename().string()
                                        : "quorvel");
        return 0;
    case ui::CommandLine::Action::Version:
        std::cout << "Quorvel " QUORVEL_VERSION_TEXT "\n";
        return 0;
    case ui::CommandLine::Action::List:
        return ListSessions();
    case ui::CommandLine::Action::Run:
        break;
    }
    return Run(argc, argv, commandLine, started);
}
