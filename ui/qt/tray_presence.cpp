#include "ui/qt/tray_presence.h"

#include <QSystemTrayIcon>

namespace ui {

bool ShowBecauseNoTray() {
    return !QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace ui
