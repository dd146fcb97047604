#include "app/window_place.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace app {

namespace {

// A window counts as reachable on a screen when a piece of it this many pixels wide and
// high (all of it, when it is smaller) lies on that screen: enough to grab and drag.
constexpr int kReachablePiece = 32;

// The length of the overlap of [start, start + length) with [areaStart, areaStart + areaLength).
std::int64_t Overlap(std::int64_t start, std::int64_t length, std::int64_t areaStart,
                     std::int64_t areaLength) {
    return std::max<std::int64_t>(0, std::min(start + length, areaStart + areaLength) -
                                         std::max(start, areaStart));
}

// How far [start, start + length) lies outside [areaStart, areaStart + areaLength).
std::int64_t Gap(std::int64_t start, std::int64_t length, std::int64_t areaStart,
                 std::int64_t areaLength) {
    return std::max<std::int64_t>(
        {0, areaStart - (start + length), start - (areaStart + areaLength)});
}

bool Reachable(const WindowGeometry& window, const WindowGeometry& screen) {
    return Overlap(window.left, window.width, screen.left, screen.width) >=
               std::min(window.width, kReachablePiece) &&
           Overlap(window.top, window.height, screen.top, screen.height) >=
               std::min(window.height, kReachablePiece);
}

// The start that moves [start, start + length) the least into [areaStart, areaStart +
// areaLength), or onto its start when it is longer.
int Clamp(int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

WindowGeometry OnAScreen(const WindowGeometry& stored, const std::vector<WindowGeometry>& screens) {
    if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const auto& screen) {
            return Reachable(stored, screen);
        }))
        return stored;
    const WindowGeometry* nearest = nullptr;
    std::int64_t nearestDistance = std::numeric_limits<std::int64_t>::max();
    for (const WindowGeometry& screen : screens) {
        const std::int64_t dx = Gap(stored.left, stored.width, screen.left, screen.width);
        const std::int64_t dy = Gap(stored.top, stored.height, screen.top, screen.height);
        if (dx * dx + dy * dy < nearestDistance) {
            nearestDistance = dx * dx + dy * dy;
            nearest = &screen;
        }
    }
    WindowGeometry placed = stored;
    placed.left = Clamp(stored.left, stored.width, nearest->left, nearest->width);
    placed.top = Clamp(stored.top, stored.height, nearest->top, nearest->height);
    return placed;
}

} // namespace app
