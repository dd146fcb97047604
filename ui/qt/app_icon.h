#pragma once

#include <QIcon>

// The application's icon, drawn rather than loaded so start-up reads no extra file.
QIcon AppIcon();
