#include "ui/qt/tray_presence.h"

#include "ui/qt/tray_icon.h"

namespace ui {

bool ShowBecauseNoTray() {
    return !TrayThere();
}

} // namespace ui
