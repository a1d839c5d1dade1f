// SPDX-License-Identifier: MIT
#include "Win32ControlPeer.h"

#include <commctrl.h>

#include <string>

#include "Dpi.h"
#include "FaultInjection.h"
#include "ViewState.h"
#include "WideText.h"
#include "Win32FormPeer.h"
#include "Win32Platform.h"

namespace framework::win32 {
namespace {
// Together with subclassProc this id names the subclass: adding and removing must pass the same
// pair, or the removal finds nothing.
constexpr UINT_PTR SubclassId = 1;

// A hidden child window, a tab stop when the control takes the focus.
DWORD windowStyle(DWORD Style, const TControl& Control) {
    // Both bits are cleared from Style before the tab stop is worked out, so a caller's WS_TABSTOP
    // or WS_VISIBLE has no effect.
    const DWORD tabStop = Control.FocusKind() != TFocusKind::None ? WS_TABSTOP : 0;
    return ((Style & ~(WS_VISIBLE | WS_TABSTOP)) | WS_CHILD | tabStop);
}
}  // namespace

TWin32ControlPeer::TWin32ControlPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent,
                                     const wchar_t* WindowClass, DWORD Style, DWORD ExStyle)
    : platform_(APlatform), control_(AControl), parent_(AParent) {
    window_ = RequestRefused("CreateWindowEx")
                  ? nullptr
                  : CreateWindowExW(ExStyle, WindowClass, L"", windowStyle(Style, control_), 0, 0, 0, 0,
                                    parent_.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr)
        throw TPlatformError("cannot make the window of control '" + control_.Name() + "' (" +
                             std::string(control_.ClassName()) + "; CreateWindowEx, error " +
                             std::to_string(GetLastError()) + ")");
    // The destructor does not run for a constructor that throws, so the window is destroyed here.
    // No font needs freeing: useFontFor throws before it stores one.
    try {
        useFontFor(parent_.Dpi());
    } catch (...) {
        DestroyWindow(window_);
        throw;
    }
}

TWin32ControlPeer::~TWin32ControlPeer() {
    // The form's window may have taken the control with it already.
    if (IsWindow(window_)) {
        // Unhooked first: by now the derived view is already destroyed, and the messages
        // DestroyWindow sends must not reach handleMessage.
        if (listening_) RemoveWindowSubclass(window_, subclassProc, SubclassId);
        DestroyWindow(window_);
    }
    // Only now that no window draws with it.
    releaseFont();
}

void TWin32ControlPeer::releaseFont() noexcept {
    if (font_ == nullptr) return;
    DeleteObject(font_);
    CountNativeObject(-1);
    font_ = nullptr;
}

void TWin32ControlPeer::listen() {
    if (!(RequestRefused("SetWindowSubclass")
              ? FALSE
              : SetWindowSubclass(window_, subclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this))))
        throw TPlatformError("cannot follow the window of control '" + control_.Name() + "' (SetWindowSubclass)");
    // Set only on success, so the destructor removes a subclass only where one was added.
    listening_ = true;
}

void TWin32ControlPeer::report(TViewEvent Event) {
    if (!settingText_) ReportViewEvent(platform_, control_, Event);
}

void TWin32ControlPeer::SetFocus() { ::SetFocus(window_); }

// FocusedView falls back on the view the form remembers, so this stays true while the form is
// inactive and that view is due to get the focus back.
bool TWin32ControlPeer::HasFocus() const { return parent_.FocusedView() == window_; }

void TWin32ControlPeer::ClearFocus() { parent_.TakeFocusFrom(window_); }

void TWin32ControlPeer::SetBounds(const TRect& Bounds) {
    // The new font comes before the new bounds. If it cannot be made, the exception leaves the
    // window where it was, with its old font.
    if (parent_.Dpi() != fontDpi_) {
        useFontFor(parent_.Dpi());
        fontChanged();
    }
    SetWindowPos(window_, nullptr, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32ControlPeer::SetVisible(bool Visible) { ShowWindow(window_, Visible ? SW_SHOWNA : SW_HIDE); }

TRect TWin32ControlPeer::ShownBounds() const {
    RECT r{};
    GetWindowRect(window_, &r);
    // Maps two points, the rectangle's corners, from the screen to the parent's client area, the
    // coordinates SetBounds takes.
    MapWindowPoints(nullptr, GetParent(window_), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::wstring TWin32ControlPeer::wideText() const {
    const int length = GetWindowTextLengthW(window_);
    // One more than the length, for the terminator GetWindowTextW writes; the resize below cuts
    // the string to what was copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied =
        RequestRefused("GetWindowText") ? 0 : GetWindowTextW(window_, text.data(), static_cast<int>(text.size()));
    // Zero copied is a failure only when there was text to read; an empty window gives an empty
    // string.
    if (copied == 0 && length > 0)
        throw TPlatformError("cannot read the text of control '" + control_.Name() + "' (" +
                             std::string(control_.ClassName()) + "; GetWindowText, error " +
                             std::to_string(GetLastError()) + ")");
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

TViewValue TWin32ControlPeer::State(const TViewState& Kind) const {
    // Kinds are told apart by address, not by content; any kind but TextState gives an empty
    // value.
    if (&Kind != &TextState) return {};
    const std::string text = fromControlText(wideText());
    return marksAccelerators() ? AmpersandsHalved(text) : text;
}

void TWin32ControlPeer::SetState(const TViewState& Kind, const TViewValue& Value) {
    if (&Kind != &TextState) return;
    const std::string& text = std::get<std::string>(Value);
    const std::wstring shown = toControlText(marksAccelerators() ? AmpersandsDoubled(text) : text);
    // SetWindowTextW sends its notifications before it returns, so the flag needs to cover just
    // this call. The text is converted beforehand: an exception there cannot leave the flag set
    // and silence report.
    settingText_ = true;
    const BOOL taken = RequestRefused("SetWindowText") ? FALSE : SetWindowTextW(window_, shown.c_str());
    settingText_ = false;
    // The model keeps its text only when the view took it.
    if (!taken)
        throw TPlatformError("cannot show the text of control '" + control_.Name() + "' (" +
                             std::string(control_.ClassName()) + "; SetWindowText, error " +
                             std::to_string(GetLastError()) + ")");
}

bool TWin32ControlPeer::marksAccelerators() const {
    // Buttons mark their accelerator with '&', and so does static text unless told not to.
    wchar_t name[8]{};
    // Eight characters hold "Button" or "Static", six letters and a terminator. A longer class
    // name is cut to seven letters and so matches neither.
    GetClassNameW(window_, name, 8);
    if (lstrcmpiW(name, L"Button") == 0) return true;
    return lstrcmpiW(name, L"Static") == 0 && (GetWindowLongW(window_, GWL_STYLE) & SS_NOPREFIX) == 0;
}

void TWin32ControlPeer::useFontFor(UINT Dpi) {
    const LOGFONTW description = messageFontForDpi(Dpi);
    // The new font is made before the old one is touched. On failure font_ and fontDpi_ stay as
    // they were, so the next SetBounds tries again.
    const HFONT font = RequestRefused("CreateFontIndirect") ? nullptr : CreateFontIndirectW(&description);
    if (font == nullptr)
        throw TPlatformError("cannot make the font of '" + control_.Name() + "' (" + std::string(control_.ClassName()) +
                             ") at " + std::to_string(Dpi) + " DPI");
    CountNativeObject(+1);
    // The window must switch to the new font before releaseFont deletes the one it was drawing
    // with.
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    releaseFont();
    font_ = font;
    fontDpi_ = Dpi;
}

bool TWin32ControlPeer::handleMessage(UINT Message, WPARAM WParam, LPARAM, LRESULT& Result) {
    // A button of any kind (push, check box, radio) reports the person's
    // clicks: BN_CLICKED, which the core's own BM_SETCHECK does not send.
    if (Message != ReflectedCommand) return false;
    // The high word of WParam is the notification code. Other codes are not reported, yet still
    // count as handled and go no further.
    if (HIWORD(WParam) == BN_CLICKED) report(TViewEvent::Clicked);
    Result = 0;
    return true;
}

LRESULT CALLBACK TWin32ControlPeer::subclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                                 DWORD_PTR Data) {
    // The last message a window gets: the subclass is taken off here without touching the peer,
    // then the message is passed on.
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
