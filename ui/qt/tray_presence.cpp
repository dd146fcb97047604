#include "ui/qt/tray_presence.h"

#include <QSystemTrayIcon>

namespace ui {

bool TrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace ui
