// The program as it starts, ending itself once its window and its tray icon are on
// screen: what the start-up benchmark times and weighs against the bare Qt program. It
// prints the moment they are shown on CLOCK_MONOTONIC (std::chrono::steady_clock), which
// the benchmark reads too, so that what the program does as it ends is not counted.

#include "ui/qt/program.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace {

bool Exposed(const QWidget& widget) {
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// Qt's XEmbed tray icon is a top-level widget of its own, exposed once a tray has
// embedded it; with no tray (or one reached over D-Bus) there is nothing to wait for.
bool TrayIconShown() {
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("QSystemTrayIconSys"))
            return Exposed(*widget);
    return true;
}

void QuitWhenShown(QWidget& window) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window] {
        if (!Exposed(window) || !TrayIconShown())
            return;
        std::printf("%lld\n", static_cast<long long>(
                                  std::chrono::steady_clock::now().time_since_epoch().count()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    poll->start(1);
}

} // namespace

int main(int argc, char** argv) {
    return ui::RunProgram(argc, argv, QuitWhenShown);
}
