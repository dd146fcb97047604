#pragma once

#include <Qt>

// The face's one edge between Qt's keys and the behaviour's key codes (app/keys.h).
namespace ui {

// The behaviour's code of the few keys it looks at; 0 for the rest.
int KeyCode(int qtKey);
// The behaviour's modifiers for Qt's (the Meta key is the Windows key).
unsigned Modifiers(Qt::KeyboardModifiers modifiers);

} // namespace ui
