#include "bench/quit_when_shown.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace bench {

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

} // namespace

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

} // namespace bench
