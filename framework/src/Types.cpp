// SPDX-License-Identifier: MIT
#include "framework/Types.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace framework {

int ToDevicePixels(double Logical, double Scale) {
    // Not std::lround: its long is 32 bits on Windows, and past them its
    // result is unspecified. Code may set any geometry; what no int holds
    // stands at the int's edge.
    const double pixels = std::round(Logical * Scale);
    if (std::isnan(pixels)) return 0;
    return static_cast<int>(std::clamp(pixels, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

TRect ToDeviceRect(TPointF Position, float Width, float Height, double Scale) {
    const int left = ToDevicePixels(Position.X, Scale);
    const int top = ToDevicePixels(Position.Y, Scale);
    const int right = ToDevicePixels(static_cast<double>(Position.X) + Width, Scale);
    const int bottom = ToDevicePixels(static_cast<double>(Position.Y) + Height, Scale);
    // Both edges fit an int, their distance need not: it is taken in 64 bits
    // and, past an int, stands at its end.
    const auto extent = [](int from, int to) {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, 0, INT_MAX));
    };
    return {left, top, extent(left, right), extent(top, bottom)};
}

}  // namespace framework
