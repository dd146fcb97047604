#pragma once

#include <QIcon>

#include <limits>

// The application's icon: the desktop theme's "quorvel" where there is one, otherwise
// the copy compiled into the program, in its sizes up to `largest` pixels.
QIcon AppIcon(int largest = std::numeric_limits<int>::max());
