#pragma once

#include <QStringList>

namespace testing_support {

// xdotool with `arguments` on the test's X server ($DISPLAY): the lines it printed.
QStringList Xdotool(const QStringList& arguments);

// The X window the window manager made active ("getactivewindow"), or empty.
QString ActiveWindow();

// The program's main windows that are mapped (neither hidden nor minimised), found by
// their title.
QStringList ShownMainWindows();

} // namespace testing_support
