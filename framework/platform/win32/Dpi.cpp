// SPDX-License-Identifier: MIT
#include "Dpi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "FaultInjection.h"
#include "SystemLibraries.h"
#include "framework/Errors.h"
#include "framework/Types.h"

namespace framework::win32 {
namespace {

// MONITOR_DPI_TYPE and PROCESS_DPI_AWARENESS values of shcore.dll.
constexpr int EffectiveDpi = 0;
constexpr int ProcessPerMonitorDpiAware = 2;

// The DPI functions that some Windows versions lack, looked up at run time so that the program
// still starts there. A null pointer means that the function is not available, and every call is
// preceded by a test for it.
struct TDpiFunctions {
    // user32, Windows 10 1607 and later (the context setter from 1703).
    BOOL(WINAPI* SetProcessDpiAwarenessContext)(DPI_AWARENESS_CONTEXT);
    BOOL(WINAPI* EnableNonClientDpiScaling)(HWND);
    UINT(WINAPI* GetDpiForWindow)(HWND);
    BOOL(WINAPI* AdjustWindowRectExForDpi)(RECT*, DWORD, BOOL, DWORD, UINT);
    BOOL(WINAPI* SystemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT);
    // shcore, Windows 8.1 and later.
    HRESULT(WINAPI* SetProcessDpiAwareness)(int);
    HRESULT(WINAPI* GetDpiForMonitor)(HMONITOR, int, UINT*, UINT*);
    // user32, Vista and later: system DPI awareness only.
    BOOL(WINAPI* SetProcessDPIAware)();

    TDpiFunctions() {
        // A module handle is enough for user32, which this code already links to; shcore has to be
        // loaded first.
        const HMODULE user32 = GetModuleHandleW(L"user32.dll");
        // Inside the struct the name means the member, so decltype gives the pointer type declared
        // above and the two cannot drift apart.
        SetProcessDpiAwarenessContext =
            systemFunction<decltype(SetProcessDpiAwarenessContext)>(user32, "SetProcessDpiAwarenessContext");
        EnableNonClientDpiScaling =
            systemFunction<decltype(EnableNonClientDpiScaling)>(user32, "EnableNonClientDpiScaling");
        GetDpiForWindow = systemFunction<decltype(GetDpiForWindow)>(user32, "GetDpiForWindow");
        AdjustWindowRectExForDpi =
            systemFunction<decltype(AdjustWindowRectExForDpi)>(user32, "AdjustWindowRectExForDpi");
        SystemParametersInfoForDpi =
            systemFunction<decltype(SystemParametersInfoForDpi)>(user32, "SystemParametersInfoForDpi");
        SetProcessDPIAware = systemFunction<decltype(SetProcessDPIAware)>(user32, "SetProcessDPIAware");
        const HMODULE shcore = loadSystemLibrary(L"shcore.dll");
        SetProcessDpiAwareness = systemFunction<decltype(SetProcessDpiAwareness)>(shcore, "SetProcessDpiAwareness");
        GetDpiForMonitor = systemFunction<decltype(GetDpiForMonitor)>(shcore, "GetDpiForMonitor");
    }
};

// The lookup runs once, on the first call; later calls share the same table.
const TDpiFunctions& dpiFunctions() {
    static const TDpiFunctions functions;
    return functions;
}

}  // namespace

// Tries the newest interface first and stops at the first that settles the matter. Windows expects
// this before the process makes its first window.
void becomeDpiAware() {
    const TDpiFunctions& f = dpiFunctions();
    if (f.SetProcessDpiAwarenessContext != nullptr) {
        if (f.SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
        // Refused because the manifest already set the awareness: it stands.
        if (GetLastError() == ERROR_ACCESS_DENIED) return;
        // Reached when the system does not take the V2 context, for example because it does not
        // know it. If this fails too, the older functions below get their turn.
        if (f.SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return;
    }
    if (f.SetProcessDpiAwareness != nullptr) {
        // E_ACCESSDENIED again means the awareness is already set.
        f.SetProcessDpiAwareness(ProcessPerMonitorDpiAware);
        // Returns whatever the call answered, so system awareness is tried only where shcore
        // offers no setter.
        return;
    }
    if (f.SetProcessDPIAware != nullptr) f.SetProcessDPIAware();
}

// Windows heeds this only while the window handles WM_NCCREATE. Where the function is missing,
// nothing happens.
void enableFrameScaling(HWND Window) {
    if (dpiFunctions().EnableNonClientDpiScaling != nullptr) dpiFunctions().EnableNonClientDpiScaling(Window);
}

// Never returns 0: without a screen context, or with no usable answer from it, the result is
// BaseDpi. messageFontForDpi relies on this when it divides by the result.
UINT systemDpi() {
    const HDC screen = RequestRefused("GetDC") ? nullptr : GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : BaseDpi;
}

// The monitor's effective DPI, or the system's where Windows cannot tell it per monitor.
UINT monitorDpi(HMONITOR Monitor) {
    UINT x = 0;
    UINT y = 0;
    if (dpiFunctions().GetDpiForMonitor != nullptr &&
        SUCCEEDED(dpiFunctions().GetDpiForMonitor(Monitor, EffectiveDpi, &x, &y)) && y > 0)
        return y;
    return systemDpi();
}

// Asks the window first, then the monitor nearest to it, and through monitorDpi at last the
// system. GetDpiForWindow answers 0 on failure, which leads on to the monitor as a missing
// function does.
UINT windowDpi(HWND Window) {
    if (dpiFunctions().GetDpiForWindow != nullptr) {
        if (const UINT dpi = dpiFunctions().GetDpiForWindow(Window); dpi > 0) return dpi;
    }
    return monitorDpi(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST));
}

// Grows Rect in place from the client area to the whole window. A client area starting at 0, 0
// therefore usually ends with a negative left and top, the frame's thickness. The FALSE passed to
// both calls says that the window has no menu bar.
void clientToWindowRect(RECT& Rect, DWORD Style, DWORD ExStyle, UINT Dpi) {
    if (dpiFunctions().AdjustWindowRectExForDpi != nullptr &&
        dpiFunctions().AdjustWindowRectExForDpi(&Rect, Style, FALSE, ExStyle, Dpi))
        return;
    // Before Windows 10 the frame is the system DPI's, whatever the monitor.
    AdjustWindowRectEx(&Rect, Style, FALSE, ExStyle);
}

// The font comes back already sized for Dpi, either by Windows itself or by scaling the system's
// font. Where the per-DPI function exists, its failure raises TPlatformError and the older call is
// not tried.
LOGFONTW messageFontForDpi(UINT Dpi) {
    NONCLIENTMETRICSW metrics{};
    // Windows checks this size to know which layout of the structure it is given, and fails the
    // request when it does not recognise it.
    metrics.cbSize = sizeof metrics;
    if (dpiFunctions().SystemParametersInfoForDpi != nullptr) {
        if (!(RequestRefused("SystemParametersInfoForDpi")
                  ? FALSE
                  : dpiFunctions().SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0,
                                                              Dpi)))
            throw TPlatformError("Windows did not tell the message font at " + std::to_string(Dpi) +
                                 " DPI (SystemParametersInfoForDpi, error " + std::to_string(GetLastError()) + ")");
        return metrics.lfMessageFont;
    }
    if (!(RequestRefused("SystemParametersInfo")
              ? FALSE
              : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)))
        throw TPlatformError("Windows did not tell the system's message font (SystemParametersInfo, error " +
                             std::to_string(GetLastError()) + ")");
    // The font comes at the system DPI: scale it to the window's.
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(Dpi), static_cast<int>(systemDpi()));
    // Only the height was scaled, and its sign survives: a height of -12 at a system DPI of 96
    // becomes -18 for 144.
    return metrics.lfMessageFont;
}

// The cast keeps the fraction of the scale, so one and a half times BaseDpi scales by 1.5.
int toPixels(double Logical, UINT Dpi) { return ToDevicePixels(Logical, static_cast<double>(Dpi) / BaseDpi); }

}  // namespace framework::win32
