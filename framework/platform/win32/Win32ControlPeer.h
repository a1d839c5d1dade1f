// SPDX-License-Identifier: MIT
// TWin32ControlPeer: the base of every control's view on Windows, a child
// window inside its form's window placed in device pixels, drawing in the
// system's message font for its window's DPI and showing its text as the
// window's text, a tab stop when the core's model takes the focus; the view
// may handle the window's messages through a subclass, its notifications
// among them (ReflectedCommand, ReflectedNotify).
#pragma once

#include <windows.h>

#include "Platform.h"
#include "ViewEvent.h"

namespace framework::win32 {

class TWin32FormPeer;
class TWin32Platform;

class TWin32ControlPeer : public TControlPeer {
public:
    ~TWin32ControlPeer() override;
    TWin32ControlPeer(const TWin32ControlPeer&) = delete;
    TWin32ControlPeer& operator=(const TWin32ControlPeer&) = delete;

    // Also remakes the font when the window's DPI has changed.
    void SetBounds(const TRect& Bounds) override;
    void SetVisible(bool Visible) override;
    TRect ShownBounds() const override;
    // TextState is the window's text, each "\n" a "\r\n" there, as
    // multi-line controls break lines; notifications the window sends while
    // it is set come with settingText_ set.
    void SetState(const TViewState& Kind, const TViewValue& Value) override;
    TViewValue State(const TViewState& Kind) const override;
    void SetFocus() override;
    bool HasFocus() const override;
    void ClearFocus() override;

    HWND Handle() const { return window_; }
    TControl& Control() const { return control_; }

protected:
    // The window's text as the control holds it, in UTF-16.
    std::wstring wideText() const;
    // Makes a hidden child window of WindowClass in AParent's window, in the
    // message font for its DPI; the core places and shows it. WS_TABSTOP
    // comes from the control's FocusKind, whatever Style says. Raises
    // TPlatformError, and then leaves no window behind.
    TWin32ControlPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent,
                      const wchar_t* WindowClass, DWORD Style, DWORD ExStyle);

    // From here on the window's messages reach handleMessage. Call it last in
    // the view's constructor: the window then calls back a whole peer.
    void listen();
    // Tells the core what the person did; nothing while settingText_.
    void report(TViewEvent Event);
    // A message for the window: true, with Result set, when it was handled
    // here; false to let the window's own procedure have it. The base
    // reports a button's clicks (a reflected BN_CLICKED) and passes on the
    // rest.
    virtual bool handleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    // After SetBounds gave the window a new font: a view whose layout follows
    // the font updates it here (the constructor's font comes before the view).
    virtual void fontChanged() {}

    TWin32Platform& platform_;
    TControl& control_;
    TWin32FormPeer& parent_;
    bool settingText_ = false;  // a change the core made, not the person

private:
    static LRESULT CALLBACK subclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR Id,
                                         DWORD_PTR Data);
    // Whether the window's class takes '&' as its accelerator's marker.
    bool marksAccelerators() const;
    // Gives the window the message font at Dpi, and frees the one it had.
    void useFontFor(UINT Dpi);
    // Deletes the font, once no window draws with it.
    void releaseFont() noexcept;

    HWND window_ = nullptr;
    bool listening_ = false;
    HFONT font_ = nullptr;  // owned here; the window draws with it
    UINT fontDpi_ = 0;
};

}  // namespace framework::win32
