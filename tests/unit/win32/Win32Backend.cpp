// SPDX-License-Identifier: MIT
// The Win32 side of the tests every backend runs: keystrokes as WM_CHAR
// messages, the tab order as the dialog manager walks it, a STATIC window
// as the static view.
#include <windows.h>

#include <string>

#include "Backend.h"
#include "WideText.h"
#include "Win32ControlPeer.h"
#include "Win32FormPeer.h"
#include "Win32Platform.h"

namespace framework::test {

void TypeInto(TControlPeer& View, std::string_view Text) {
    const HWND window = static_cast<win32::TWin32ControlPeer&>(View).Handle();
    // The caret to the end, as Ctrl+End puts it.
    const int end = GetWindowTextLengthW(window);
    SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(end), end);
    for (const wchar_t c : win32::toUtf16(Text)) SendMessageW(window, WM_CHAR, c, 1);
}

TControlPeer* NextTabStop(TFormPeer& Window, TControlPeer& View, const std::vector<TControlPeer*>& Views) {
    const HWND next = GetNextDlgTabItem(static_cast<win32::TWin32FormPeer&>(Window).Handle(),
                                        static_cast<win32::TWin32ControlPeer&>(View).Handle(), FALSE);
    for (TControlPeer* candidate : Views)
        if (static_cast<win32::TWin32ControlPeer*>(candidate)->Handle() == next) return candidate;
    return nullptr;
}

std::unique_ptr<TControlPeer> MakeStaticView(TControl& Control, TFormPeer& Window) {
    struct TStaticView final : win32::TWin32ControlPeer {
        TStaticView(TControl& Control, win32::TWin32FormPeer& Window)
            : TWin32ControlPeer(static_cast<win32::TWin32Platform&>(BackendPlatform()), Control, Window, L"STATIC",
                                SS_LEFT | SS_NOPREFIX, 0) {}
    };
    return std::make_unique<TStaticView>(Control, static_cast<win32::TWin32FormPeer&>(Window));
}

}  // namespace framework::test

int main(int argc, char** argv) { return framework::test::RunBackendTests(argc, argv); }
