// SPDX-License-Identifier: MIT
// Where a form's window stands, between the logical units forms are placed in
// and each monitor's device pixels: functions of a monitor's rectangles and
// DPI alone, so that any layout of monitors gives the same answers as the
// one the program runs on.
#pragma once

#include <windows.h>

#include <optional>

#include "framework/Types.h"

namespace framework::win32 {

// The device pixel where the logical point Logical stands on the monitor
// whose rectangle is Monitor, at Dpi; nothing when the point is off it. A
// monitor's logical area keeps its origin and shrinks its size by its own
// scale, the way the desktop looks to a program that works in logical units.
std::optional<POINT> devicePointOn(POINT Logical, const RECT& Monitor, UINT Dpi);

// The work area Work of the monitor whose rectangle is Monitor, at Dpi, in
// logical units: offsets from the monitor's origin shrink by its scale,
// rounded inwards so that the logical area never reaches past the real one.
TRect logicalWorkArea(const RECT& Monitor, const RECT& Work, UINT Dpi);

// A window of Pixels device pixels at Dpi, in logical units: rounded up, so
// that the window takes no less room on screen than it has.
TSize logicalWindowSize(SIZE Pixels, UINT Dpi);

}  // namespace framework::win32
