#include "ui/qt/key_codes.h"

#include "app/keys.h"

namespace ui {

int KeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Backspace:
        return app::kKeyBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return app::kKeyEnter;
    case Qt::Key_Escape:
        return app::kKeyEscape;
    case Qt::Key_Delete:
        return app::kKeyDelete;
    case Qt::Key_Menu:
        return app::kKeyApps;
    case Qt::Key_F2:
        return app::kKeyF2;
    case Qt::Key_F5:
        return app::kKeyF5;
    case Qt::Key_F10:
        return app::kKeyF10;
    default:
        return 0;
    }
}

unsigned Modifiers(Qt::KeyboardModifiers modifiers) {
    unsigned held = 0;
    if (modifiers & Qt::ShiftModifier)
        held |= app::kModShift;
    if (modifiers & Qt::ControlModifier)
        held |= app::kModControl;
    if (modifiers & Qt::AltModifier)
        held |= app::kModAlt;
    if (modifiers & Qt::MetaModifier)
        held |= app::kModWin;
    return held;
}

} // namespace ui
