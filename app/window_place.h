#pragma once

#include "app/face.h"

#include <vector>

namespace app {

// Where the window goes when its stored geometry is `stored` and the screens' work areas
// are `screens`: as stored while it is reachable on one of them (a piece of it large
// enough to grab and drag lies there); otherwise moved, its
// size kept, the least distance that puts it on the nearest screen (at that screen's top
// left when it is larger). With no screens known it stays as stored.
WindowGeometry OnAScreen(const WindowGeometry& stored, const std::vector<WindowGeometry>& screens);

} // namespace app
