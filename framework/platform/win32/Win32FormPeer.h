// SPDX-License-Identifier: MIT
// TWin32FormPeer: a form's window on Windows, a top-level window. Its client area is the form's
// logical size at the DPI of the monitor it stands on; it shows the form's
// scene from a back buffer and follows WM_DPICHANGED.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>

#include "Platform.h"
#include "Win32Canvas.h"

namespace framework::win32 {

class TWin32ControlPeer;
class TWin32Platform;

// A form's scene buffer, made when the first scene is drawn; shared by the
// form's window and its canvas, which may outlive it.
struct TSceneBuffer {
    UINT Dpi = BaseDpi;  // the window's, kept by the window
    std::shared_ptr<TRasterSurface> Surface;
    std::unique_ptr<TWin32CanvasPeer> Canvas;  // draws on Surface
};

// Sent by a form's window to the view whose WM_COMMAND notification it
// received, with the same parameters, so each control handles its own; only
// to the form's own views.
inline constexpr UINT ReflectedCommand = WM_APP + 1;
// The same for WM_NOTIFY, the common controls' notifications: sent to the
// view its header names, with the same parameters, when the notification was
// sent on the window's own thread (where the header's pointer is good).
inline constexpr UINT ReflectedNotify = WM_APP + 2;

// The window class of forms' windows, registered while a platform is up.
inline constexpr wchar_t FormWindowClass[] = L"ZanterelForm";

class TWin32FormPeer final : public TFormPeer {
public:
    // Registers FormWindowClass: part of the platform's coming up. Raises
    // TPlatformError when Windows refuses.
    static void RegisterWindowClass();
    static void UnregisterWindowClass() noexcept;

    // Makes the window, hidden, at the form's designed place and size.
    // Raises TPlatformError.
    TWin32FormPeer(TWin32Platform& APlatform, TForm& AForm);
    ~TWin32FormPeer() override;

    void SetCaption(std::string_view Caption) override;
    void Show(bool Activate) override;
    void Hide() override;
    bool Active() const override;
    float Scale() const override;
    std::unique_ptr<TCanvasPeer> CreateCanvas() override;
    // Orders the views' windows so that Tab (the dialog manager's walk over
    // the child windows) visits them in this order.
    void SetTabOrder(const std::vector<TControlPeer*>& Peers) override;
    void InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* Next) override;
    TSize WindowSize() const override;
    // Measures the place on the monitor that holds it, at that monitor's DPI.
    void MoveTo(int Left, int Top) override;

    HWND Handle() const { return window_; }
    UINT Dpi() const { return dpi_; }

    // The view that has the window's keyboard focus: the focused one while
    // the window is active, else the one it goes back to; null for none.
    HWND FocusedView() const;
    // Takes the focus from View, if it has it, and leaves it with the window
    // itself; the window gives it back to no view.
    void TakeFocusFrom(HWND View);

    // A message from the loop: when it is a key that moves the focus (Tab,
    // with Shift or Ctrl) pressed in one of a form's views, hands it to the
    // core, which moves the focus. True when the key was used there and must
    // not be dispatched.
    static bool HandleFocusKey(const MSG& Message);

private:
    static LRESULT CALLBACK windowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    LRESULT handleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
    // The client area's size in pixels at NewDpi: its logical size now.
    SIZE clientSizeAt(UINT NewDpi) const;
    // The window's size at NewDpi for WM_GETDPISCALEDSIZE: its client area
    // keeps its logical size. False when the window cannot tell its own.
    bool scaledWindowSize(UINT NewDpi, SIZE& Size) const;
    // Takes the DPI Windows gave the window, sized for it.
    void fitWindowDpi();
    void takeDpi(UINT NewDpi, const RECT& Suggested);
    // Scales the rectangle a minimised or maximised window is restored to
    // from the current DPI to NewDpi.
    void scaleRestoredWindow(UINT NewDpi);
    // Resizes the window, in its place, so that its client area is Wanted.
    void fitClientSize(SIZE Wanted);
    void followClientSize();
    void paint();
    void focusControl();
    // The view of one of the form's controls whose window, a child of this
    // window, is Window; null for any other window.
    TWin32ControlPeer* ownView(HWND Window) const;

    TWin32Platform& platform_;
    TForm& form_;
    HWND window_ = nullptr;
    UINT dpi_ = BaseDpi;
    HWND lastFocus_ = nullptr;  // the control to give the focus back to
    bool keepFocus_ = false;    // the window itself takes the focus now
    bool paintFailed_ = false;
    // The client area the window is to have when next restored, set by a DPI
    // change while it was minimised or maximised.
    std::optional<SIZE> restoredClient_;
    std::shared_ptr<TSceneBuffer> scene_ = std::make_shared<TSceneBuffer>();
    std::unique_ptr<TWindowPresenter> presenter_;
};

}  // namespace framework::win32
