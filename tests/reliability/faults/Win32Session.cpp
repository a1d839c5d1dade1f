// SPDX-License-Identifier: MIT
// The fault sweep's session on Win32: WM_CHAR to the edit control, the window
// resized with SetWindowPos, WM_DPICHANGED and WM_CLOSE sent as Windows sends
// them, the steps run by one-shot thread timers.
#include <windows.h>

#include <map>
#include <utility>

#include "Dpi.h"
#include "FaultInjection.h"
#include "Session.h"
#include "WideText.h"
#include "Win32ControlPeer.h"
#include "Win32FormPeer.h"

namespace framework::sweep {
namespace {

std::map<UINT_PTR, std::function<void()>> posted;

void CALLBACK runPosted(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    const auto step = posted.find(Id);
    if (step == posted.end()) return;  // dropped after its WM_TIMER was queued
    const std::function<void()> run = std::move(step->second);
    posted.erase(step);
    run();
}

HWND handleOf(TFormPeer& Window) { return static_cast<win32::TWin32FormPeer&>(Window).Handle(); }

BOOL CALLBACK countChild(HWND, LPARAM Count) {
    ++*reinterpret_cast<int*>(Count);
    return TRUE;
}

// A window of the thread and every window inside it.
BOOL CALLBACK countWindow(HWND Window, LPARAM Count) {
    ++*reinterpret_cast<int*>(Count);
    EnumChildWindows(Window, countChild, Count);
    return TRUE;
}

}  // namespace

void Post(std::function<void()> Step) {
    const UINT_PTR id = SetTimer(nullptr, 0, 0, runPosted);
    if (id != 0) posted.emplace(id, std::move(Step));
}

void DropPosted() {
    for (const auto& step : posted) KillTimer(nullptr, step.first);
    posted.clear();
}

void TypeInto(TControlPeer& View, std::string_view Text) {
    const HWND edit = static_cast<win32::TWin32ControlPeer&>(View).Handle();
    const int end = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    for (const wchar_t c : win32::toUtf16(Text)) SendMessageW(edit, WM_CHAR, c, 1);
}

void Resize(TFormPeer& Window, int Width, int Height) {
    const HWND window = handleOf(Window);
    const UINT dpi = win32::windowDpi(window);
    RECT frame{0, 0, win32::toPixels(Width, dpi), win32::toPixels(Height, dpi)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChangeDpi(TFormPeer& Window, unsigned Dpi) {
    const HWND window = handleOf(Window);
    RECT suggested{};
    GetWindowRect(window, &suggested);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&suggested));
}

void RequestClose(TFormPeer& Window) { SendMessageW(handleOf(Window), WM_CLOSE, 0, 0); }

int NativeObjects() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countWindow, reinterpret_cast<LPARAM>(&count));
    // Wine answers no count of GDI objects (GetGuiResources is 0): the
    // backend counts the ones it makes.
    return count + NativeObjectsHeld();
}

}  // namespace framework::sweep
