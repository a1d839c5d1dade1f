// SPDX-License-Identifier: MIT
// Per-monitor DPI on every Windows the program supports. The DPI functions of
// Windows 8.1 and 10 are looked up at run time; where they are missing the
// system DPI stands in for the monitor's and the window's.
#pragma once

#include <windows.h>

namespace framework::win32 {

// The DPI at which one logical unit is one device pixel.
inline constexpr UINT BaseDpi = 96;

// Makes the process per-monitor DPI aware, in case the manifest did not.
void becomeDpiAware();
// Lets Windows scale the caption and frame of Window for its DPI; call it on
// WM_NCCREATE. Only Windows 10 1607 with per-monitor v1 awareness needs it.
void enableFrameScaling(HWND Window);

UINT systemDpi();
UINT monitorDpi(HMONITOR Monitor);
UINT windowDpi(HWND Window);

// Grows Rect from a client area to the window rectangle of a window with
// these styles at Dpi.
void clientToWindowRect(RECT& Rect, DWORD Style, DWORD ExStyle, UINT Dpi);

// The system's message font (the one dialogs and controls use) at Dpi.
// Raises TPlatformError when Windows does not tell it.
LOGFONTW messageFontForDpi(UINT Dpi);

// Logical units to device pixels at Dpi, by the core's one rule
// (ToDevicePixels): half away from zero; past an int's range, its nearest end.
int toPixels(double Logical, UINT Dpi);

}  // namespace framework::win32
