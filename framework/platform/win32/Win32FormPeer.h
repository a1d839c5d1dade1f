// SPDX-License-Identifier: MIT
// TWin32FormPeer: a form's window on Windows, a top-level window. Its client area is the form's
// logical size at the DPI of the monitor it stands on; it shows the form's
// scene from a back buffer and follows WM_DPICHANGED.
#pragma once

#include <windows.h>

#include <memory>

#include "Platform.h"
#include "Win32Canvas.h"

namespace framework::win32 {

class TWin32Platform;

// A form's scene buffer, made when the first scene is drawn; shared by the
// form's window and its canvas, which may outlive it.
struct TSceneBuffer {
    UINT Dpi = BaseDpi;  // the window's, kept by the window
    std::shared_ptr<TRasterSurface> Surface;
    std::unique_ptr<TWin32CanvasPeer> Canvas;  // draws on Surface
};

// Sent by a form's window to the child control whose WM_COMMAND notification
// it received, with the same parameters, so each control handles its own.
inline constexpr UINT ReflectedCommand = WM_APP + 1;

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
    void Show() override;
    void Hide() override;
    float Scale() const override;
    std::unique_ptr<TCanvasPeer> CreateCanvas() override;
    // Orders the views' windows so that Tab (the dialog manager's walk over
    // the child windows) visits them in this order.
    void SetTabOrder(const std::vector<TControlPeer*>& Peers) override;

    HWND Handle() const { return window_; }
    UINT Dpi() const { return dpi_; }

private:
    static LRESULT CALLBACK windowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    LRESULT handleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
    // The client area's size in pixels at NewDpi: its logical size now.
    SIZE clientSizeAt(UINT NewDpi) const;
    // The window's size at NewDpi for WM_GETDPISCALEDSIZE: its client area
    // keeps its logical size. False when the window cannot tell its own.
    bool scaledWindowSize(UINT NewDpi, SIZE& Size) const;
    void takeDpi(UINT NewDpi, const RECT& Suggested);
    void followClientSize();
    void paint();
    void focusControl();

    TWin32Platform& platform_;
    TForm& form_;
    HWND window_ = nullptr;
    UINT dpi_ = BaseDpi;
    HWND lastFocus_ = nullptr;  // the control to give the focus back to
    bool paintFailed_ = false;
    std::shared_ptr<TSceneBuffer> scene_ = std::make_shared<TSceneBuffer>();
    std::unique_ptr<TWindowPresenter> presenter_;
};

}  // namespace framework::win32
