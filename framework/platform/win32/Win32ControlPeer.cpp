// SPDX-License-Identifier: MIT
#include "Win32ControlPeer.h"

#include <commctrl.h>

#include <string>

#include "FaultInjection.h"
#include "Win32FormPeer.h"

namespace framework::win32 {
namespace {
constexpr UINT_PTR SubclassId = 1;
}  // namespace

TWin32ControlPeer::TWin32ControlPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent,
                                     const wchar_t* WindowClass, DWORD Style, DWORD ExStyle)
    : platform_(APlatform), control_(AControl), parent_(AParent) {
    window_ = RequestRefused("CreateWindowEx")
                  ? nullptr
                  : CreateWindowExW(ExStyle, WindowClass, L"", (Style | WS_CHILD) & ~WS_VISIBLE, 0, 0, 0, 0,
                                    parent_.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr)
        throw TPlatformError("cannot make the window of control '" + control_.Name() + "' (" +
                             std::string(control_.ClassName()) + "; CreateWindowEx, error " +
                             std::to_string(GetLastError()) + ")");
}

TWin32ControlPeer::~TWin32ControlPeer() {
    // The form's window may have taken the control with it already.
    if (!IsWindow(window_)) return;
    if (listening_) RemoveWindowSubclass(window_, subclassProc, SubclassId);
    DestroyWindow(window_);
}

void TWin32ControlPeer::listen() {
    if (!(RequestRefused("SetWindowSubclass")
              ? FALSE
              : SetWindowSubclass(window_, subclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this))))
        throw TPlatformError("cannot follow the window of control '" + control_.Name() + "' (SetWindowSubclass)");
    listening_ = true;
}

void TWin32ControlPeer::SetBounds(const TRect& Bounds) {
    SetWindowPos(window_, nullptr, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32ControlPeer::SetVisible(bool Visible) { ShowWindow(window_, Visible ? SW_SHOWNA : SW_HIDE); }

TRect TWin32ControlPeer::ShownBounds() const {
    RECT r{};
    GetWindowRect(window_, &r);
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool TWin32ControlPeer::handleMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT CALLBACK TWin32ControlPeer::subclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                                 DWORD_PTR Data) {
    if (Message == WM_NCDESTROY) {
        RemoveWindowSubclass(Window, subclassProc, SubclassId);
        return DefSubclassProc(Window, Message, WParam, LParam);
    }
    auto* peer = reinterpret_cast<TWin32ControlPeer*>(Data);
    LRESULT result = 0;
    if (peer->handleMessage(Message, WParam, LParam, result)) return result;
    return DefSubclassProc(Window, Message, WParam, LParam);
}

}  // namespace framework::win32
