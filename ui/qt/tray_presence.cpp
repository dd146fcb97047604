#include "ui/qt/tray_presence.h"

#include "ui/qt/tray_icon.h"

namespace ui {

bool TrayAvailable() {
    return TrayThere();
}

} // namespace ui
