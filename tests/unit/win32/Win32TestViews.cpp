// SPDX-License-Identifier: MIT
// The tests' own controls' views on Win32.
#include <windows.h>

#include "TestViews.h"
#include "Win32ControlPeer.h"
#include "Win32FormPeer.h"
#include "Win32Platform.h"

namespace framework::test {

// Backend and Window must really be the Win32 platform and a Win32 form peer: both are downcast
// unchecked, so another backend's objects would be undefined behaviour. The view's class stays
// local, and the caller owns the result through the base type.
std::unique_ptr<TControlPeer> MakeClickableView(TPlatform& Backend, TControl& Control, TFormPeer& Window) {
    struct TClickableView final : win32::TWin32ControlPeer {
        TClickableView(win32::TWin32Platform& Platform, TControl& Control, win32::TWin32FormPeer& Window)
            : TWin32ControlPeer(Platform, Control, Window, L"BUTTON", BS_PUSHBUTTON, 0) {
            listen();  // the base reports its clicks
        }
    };
    return std::make_unique<TClickableView>(static_cast<win32::TWin32Platform&>(Backend), Control,
                                            static_cast<win32::TWin32FormPeer&>(Window));
}

// Has the same precondition on Backend and Window as MakeClickableView, but its constructor makes
// no listen() call.
std::unique_ptr<TControlPeer> MakeStaticView(TPlatform& Backend, TControl& Control, TFormPeer& Window) {
    struct TStaticView final : win32::TWin32ControlPeer {
        // SS_NOPREFIX keeps an ampersand as text: "A&B" shows as written, where a static control
        // would otherwise drop the ampersand and underline the B.
        TStaticView(win32::TWin32Platform& Platform, TControl& Control, win32::TWin32FormPeer& Window)
            : TWin32ControlPeer(Platform, Control, Window, L"STATIC", SS_LEFT | SS_NOPREFIX, 0) {}
    };
    return std::make_unique<TStaticView>(static_cast<win32::TWin32Platform&>(Backend), Control,
                                         static_cast<win32::TWin32FormPeer&>(Window));
}

}  // namespace framework::test
