// SPDX-License-Identifier: MIT
#include "Win32Placement.h"

#include "Dpi.h"

namespace framework::win32 {

// Converts between device pixels and logical units one monitor at a time, scaling only offsets
// from the monitor's origin and leaving the origin itself unscaled.
std::optional<POINT> devicePointOn(POINT Logical, const RECT& Monitor, UINT Dpi) {
    const long dx = Logical.x - Monitor.left;
    const long dy = Logical.y - Monitor.top;
    // The far edges are exclusive: at 1.5 times BaseDpi, an offset of 1280 becomes 1920, which is
    // off a monitor 1920 wide.
    if (dx < 0 || dy < 0 || toPixels(dx, Dpi) >= Monitor.right - Monitor.left ||
        toPixels(dy, Dpi) >= Monitor.bottom - Monitor.top)
        return std::nullopt;
    return POINT{Monitor.left + toPixels(dx, Dpi), Monitor.top + toPixels(dy, Dpi)};
}

TRect logicalWorkArea(const RECT& Monitor, const RECT& Work, UINT Dpi) {
    const long long dpi = Dpi;
    const long long base = BaseDpi;
    // Adding dpi - 1 rounds up: at 1.5 times BaseDpi, an offset of 40 becomes 27, while end
    // truncates 1040 to 693.
    const auto start = [&](long long Origin, long long Edge) {
        return Origin + ((Edge - Origin) * base + dpi - 1) / dpi;
    };
    const auto end = [&](long long Origin, long long Edge) { return Origin + (Edge - Origin) * base / dpi; };
    const long long left = start(Monitor.left, Work.left);
    const long long top = start(Monitor.top, Work.top);
    // Sizes are differences of rounded edges, so the far edge stays where end put it.
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(end(Monitor.left, Work.right) - left),
            static_cast<int>(end(Monitor.top, Work.bottom) - top)};
}

TSize logicalWindowSize(SIZE Pixels, UINT Dpi) {
    const auto logical = [Dpi](LONG Extent) {
        return static_cast<int>((static_cast<long long>(Extent) * BaseDpi + Dpi - 1) / Dpi);
    };
    return {logical(Pixels.cx), logical(Pixels.cy)};
}

}  // namespace framework::win32
