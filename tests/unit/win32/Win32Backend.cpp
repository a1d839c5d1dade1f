// SPDX-License-Identifier: MIT
// The Win32 side of the tests every backend runs: keystrokes as WM_CHAR
// messages, the word keys as WM_KEYDOWN with Ctrl held, the tab order as the
// dialog manager walks it, a STATIC window as the static view.
#include <windows.h>

#include <algorithm>
#include <iterator>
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

namespace {

std::wstring controlText(HWND Window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool isCrLfAt(std::wstring_view Text, std::size_t At) {
    return At + 1 < Text.size() && Text[At] == L'\r' && Text[At + 1] == L'\n';
}

// The edit control keeps each line break as "\r\n", one code unit longer
// than the framework's "\n": where the framework's Caret is in its Text.
std::size_t toControlIndex(std::wstring_view Text, std::size_t Caret) {
    std::size_t at = 0;
    for (std::size_t seen = 0; seen < Caret && at < Text.size(); ++seen) at += isCrLfAt(Text, at) ? 2 : 1;
    return at;
}

std::size_t fromControlIndex(std::wstring_view Text, std::size_t Index) {
    std::size_t caret = 0;
    for (std::size_t at = 0; at < Index; ++caret) at += isCrLfAt(Text, at) ? 2 : 1;
    return caret;
}

}  // namespace

void PlaceCaret(TControlPeer& View, std::size_t Caret) {
    const HWND window = static_cast<win32::TWin32ControlPeer&>(View).Handle();
    const std::size_t at = toControlIndex(controlText(window), Caret);
    SendMessageW(window, EM_SETSEL, at, static_cast<LPARAM>(at));
}

std::size_t PressWordKey(TControlPeer& View, TWordKey Key) {
    const HWND window = static_cast<win32::TWin32ControlPeer&>(View).Handle();
    const WPARAM keys[] = {VK_LEFT, VK_RIGHT, VK_BACK, VK_DELETE};
    // Ctrl held down for the key, as the thread's keyboard state tells it.
    BYTE before[256]{};
    GetKeyboardState(before);
    BYTE held[256];
    std::copy(std::begin(before), std::end(before), std::begin(held));
    held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
    SendMessageW(window, WM_KEYDOWN, keys[static_cast<int>(Key)], 1);
    // What TranslateMessage makes of Ctrl+Backspace.
    if (Key == TWordKey::CtrlBackspace) SendMessageW(window, WM_CHAR, 0x7F, 1);
    SetKeyboardState(before);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return fromControlIndex(controlText(window), end);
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
