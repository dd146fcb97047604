#pragma once

#include <string>
#include <windows.h>

// The face's one edge between the behaviour's bytes and the windows. Every text goes
// through the system's ANSI ("A") functions, which take and give the bytes of the ANSI
// code page unchanged, so a name keeps its exact bytes through a control and back; these
// read a control's text whole, whatever its length.
namespace ui {

std::string WindowText(HWND window);
// The text of the item at `index` of a combo box's list; empty for no such item.
std::string ComboBoxItemText(HWND comboBox, int index);

} // namespace ui
