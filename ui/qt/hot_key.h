#pragma once

#include "app/face.h"

#include <QEvent>
#include <QWidget>

namespace ui {

// System-wide hot keys, as Win32's RegisterHotKey gives them: while registered, the
// key combination reaches `window` from anywhere on the desktop, as a HotKeyEvent
// posted to it, and no other program sees the key press.
//
// Modifiers and keys are Win32's own numbers on every platform (below). POSIX: only
// on X11, where the key is grabbed on the root window, with and without NumLock and
// CapsLock held so that neither stops it; the letters A-Z and digits 0-9 are the keys
// supported. Registration returns false, with nothing reported, when another client
// already holds the combination, when this process already registered it, for a key
// that cannot be had, and wherever there is no X11 (Wayland, the offscreen platform).
using app::kModAlt;
using app::kModControl;
using app::kModShift;
using app::kModWin;

bool RegisterHotKey(QWidget* window, quint32 id, unsigned modifiers, unsigned virtualKey);
// Frees the combination registered for `window` under `id`, so that other programs
// can have it again. Returns whether such a registration existed.
bool UnregisterHotKey(QWidget* window, quint32 id);

// What a registered hot key posts to its window: the identifier it was registered with.
class HotKeyEvent : public QEvent {
public:
    explicit HotKeyEvent(quint32 id)
        : QEvent(EventType())
        , m_id(id) {}
    static QEvent::Type EventType();
    quint32 id() const { return m_id; }

private:
    quint32 m_id;
};

} // namespace ui
