// The show hot key, Super+Q (Windows key + Q), which brings the window back from anywhere.

#include "ui/qt/main_window.h"

#include "platform/atom.h"
#include "ui/qt/hot_key.h"
#include "ui/qt/portal_shortcut.h"

namespace {

constexpr const char* kHotKeyAtomName = "Quorvel_HOTKEY";
constexpr unsigned kModWin = 8;
constexpr unsigned kVirtualKeyQ = 81;

// An X11 grab made through Xwayland reaches only Xwayland's own windows.
bool SessionOnWayland() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

void Tfrm_Main::RegisterShowHotKey() {
    HotKeyAtom = platform::GlobalAddAtom(kHotKeyAtomName);
    // Another program, or an earlier copy, may hold the key, and no client may grab one
    // on Wayland: the desktop portal is asked then, and where that fails too the key does
    // nothing. The portal's shortcut lives as the window's child.
    if (!ui::RegisterHotKey(this, HotKeyAtom, kModWin, kVirtualKeyQ) || SessionOnWayland())
        new ui::PortalShortcut(
            {QStringLiteral("show"), QStringLiteral("Show Quorvel"), QStringLiteral("LOGO+q")},
            [this] { ShowMainWindow(); }, this);
}

void Tfrm_Main::UnregisterShowHotKey() {
    ui::UnregisterHotKey(this, HotKeyAtom);
    platform::GlobalDeleteAtom(static_cast<std::uint16_t>(HotKeyAtom & 0xFFFF));
}

void Tfrm_Main::WMHotKey(quint32 id) {
    if (id == HotKeyAtom)
        ShowMainWindow();
}

bool Tfrm_Main::event(QEvent* event) {
    if (event->type() == ui::HotKeyEvent::EventType()) {
        WMHotKey(static_cast<ui::HotKeyEvent*>(event)->id());
        return true;
    }
    return QWidget::event(event);
}
