#pragma once

#include <QIcon>

// The application's icon: the desktop theme's "quorvel" where there is one, otherwise
// the copy compiled into the program.
QIcon AppIcon();
