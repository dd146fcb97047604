#include "ui/qt/error_handler.h"
#include "ui/qt/login_dialog.h"
#include "ui/qt/main_window.h"
#include "ui/qt/tray_presence.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

static bool Exposed(const QWidget& widget) {
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// Qt's XEmbed tray icon is a top-level widget of its own, exposed once a tray has
// embedded it; with no tray (or one reached over D-Bus) there is nothing to wait for.
static bool TrayIconShown() {
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys"))
            return Exposed(*widget);
    return true;
}

static void QuitWhenShown(QWidget& window) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window] {
        if (Exposed(window) && TrayIconShown())
            QCoreApplication::quit();
    });
    poll->start(1);
}

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // The window hides rather than closes; only "&Close" ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    int result = 0;
    {
        Tfrm_Main mainWindow;
        frm_Main = &mainWindow;
        Tfrm_InputUser loginDialog;
        frm_InputUser = &loginDialog;
        // The desktop session ending asks both windows whether they may close.
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainWindow, [] {
            frm_InputUser->FormCloseQuery();
            frm_Main->FormCloseQuery();
        });

        // With no tray to hold the icon the window is the only way in.
        if (mainWindow.ShowOnStart() || (!mainWindow.EndRequested() && ui::ShowBecauseNoTray()))
            mainWindow.show();
        // Set by the start-up benchmark only: end once the window and the tray icon
        // are on screen.
        if (qEnvironmentVariableIsSet("QUORVEL_BENCH_QUIT_WHEN_SHOWN"))
            QuitWhenShown(mainWindow);
        if (!mainWindow.EndRequested())
            result = app.exec();
        // A window still visible is hidden as it goes, which saves its geometry.
        mainWindow.hide();
        frm_InputUser = nullptr;
    }
    frm_Main = nullptr;
    return result;
}
