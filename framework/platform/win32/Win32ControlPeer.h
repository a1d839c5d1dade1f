// SPDX-License-Identifier: MIT
// TWin32ControlPeer: the base of every control's view on Windows, a child
// window inside its form's window placed in device pixels, whose messages
// the view may handle through a subclass.
#pragma once

#include <windows.h>

#include "Platform.h"

namespace framework::win32 {

class TWin32FormPeer;
class TWin32Platform;

class TWin32ControlPeer : public TControlPeer {
public:
    ~TWin32ControlPeer() override;
    TWin32ControlPeer(const TWin32ControlPeer&) = delete;
    TWin32ControlPeer& operator=(const TWin32ControlPeer&) = delete;

    void SetBounds(const TRect& Bounds) override;
    void SetVisible(bool Visible) override;
    TRect ShownBounds() const override;

    HWND Handle() const { return window_; }

protected:
    // Makes a hidden child window of WindowClass in AParent's window; the core
    // places and shows it. Raises TPlatformError.
    TWin32ControlPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent,
                      const wchar_t* WindowClass, DWORD Style, DWORD ExStyle);

    // From here on the window's messages reach handleMessage. Call it last in
    // the view's constructor: the window then calls back a whole peer.
    void listen();
    // A message for the window: true, with Result set, when it was handled
    // here; false to let the window's own procedure have it.
    virtual bool handleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);

    TWin32Platform& platform_;
    TControl& control_;
    TWin32FormPeer& parent_;

private:
    static LRESULT CALLBACK subclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR Id,
                                         DWORD_PTR Data);

    HWND window_ = nullptr;
    bool listening_ = false;
};

}  // namespace framework::win32
