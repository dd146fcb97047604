// The program as it starts, ending itself once its window and its tray icon are on
// screen: what the start-up benchmark times and weighs against the bare Qt program.

#include "ui/qt/program.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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
        if (Exposed(window) && TrayIconShown())
            QCoreApplication::quit();
    });
    poll->start(1);
}

} // namespace

int main(int argc, char** argv) {
    return ui::RunProgram(argc, argv, QuitWhenShown);
}
