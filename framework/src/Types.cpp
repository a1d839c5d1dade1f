#include "framework/Types.h"

#include <cmath>

namespace framework {

int ToDevicePixels(double Logical, double Scale) {
    // Geometry is bounded well inside int at any scale a screen has (see
    // MaxLogicalExtent), so the rounded value fits.
    return static_cast<int>(std::lround(Logical * Scale));
}

TRect ToDeviceRect(TPointF Position, float Width, float Height, double Scale) {
    const int left = ToDevicePixels(Position.X, Scale);
    const int top = ToDevicePixels(Position.Y, Scale);
    const int right = ToDevicePixels(static_cast<double>(Position.X) + Width, Scale);
    const int bottom = ToDevicePixels(static_cast<double>(Position.Y) + Height, Scale);
    return {left, top, right > left ? right - left : 0, bottom > top ? bottom - top : 0};
}

}  // namespace framework
