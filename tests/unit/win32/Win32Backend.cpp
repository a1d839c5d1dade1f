// SPDX-License-Identifier: MIT
// The Win32 side of the tests every backend runs: keystrokes as WM_CHAR
// messages, the word keys as WM_KEYDOWN with Ctrl held, the tab order as the
// dialog manager walks it, a STATIC window as the static view.
#include <windows.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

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

// Runs Work with the keys in Held down, as the thread's keyboard state tells.
template <class F>
void withKeysHeld(const std::vector<int>& Held, F&& Work) {
    BYTE before[256]{};
    GetKeyboardState(before);
    BYTE held[256];
    std::copy(std::begin(before), std::end(before), std::begin(held));
    for (const int key : Held) held[key] = 0x80;
    SetKeyboardState(held);
    Work();
    SetKeyboardState(before);
}

std::size_t fromControlIndex(std::wstring_view Text, std::size_t Index) {
    std::size_t caret = 0;
    for (std::size_t at = 0; at < Index; ++caret) at += isCrLfAt(Text, at) ? 2 : 1;
    return caret;
}

// Sends Key's press (and the character it types, if any) to Window with the
// modifiers in Held down, as the thread's keyboard state tells them.
void pressKey(HWND Window, WPARAM Key, std::initializer_list<int> Held, WPARAM Typed = 0) {
    withKeysHeld(std::vector<int>(Held), [&] {
        if (Key != 0) SendMessageW(Window, WM_KEYDOWN, Key, 1);
        if (Typed != 0) SendMessageW(Window, WM_CHAR, Typed, 1);
    });
}

std::pair<DWORD, DWORD> controlSelection(HWND Window) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

HWND handleOf(TControlPeer& View) { return static_cast<win32::TWin32ControlPeer&>(View).Handle(); }

// Each TAction::TKey, in its order: its virtual-key code.
const WPARAM win32Keys[] = {VK_TAB, VK_SPACE, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END};
static_assert(std::size(win32Keys) == static_cast<std::size_t>(TAction::TKey::End) + 1, "a row for each key");

// A release's flags: a repeat count of 1, the key down before, going up.
constexpr auto KeyUpFlags = static_cast<LPARAM>(0xC0000001U);

// Handles what is posted to the thread, through the platform's own loop.
void runPostedMessages() {
    BackendPlatform().Quit();
    BackendPlatform().RunLoop();
}

}  // namespace

void PlaceCaret(TControlPeer& View, std::size_t Caret) {
    const HWND window = handleOf(View);
    const std::size_t at = toControlIndex(controlText(window), Caret);
    SendMessageW(window, EM_SETSEL, at, static_cast<LPARAM>(at));
}

std::size_t PressWordKey(TControlPeer& View, TWordKey Key) {
    const HWND window = handleOf(View);
    const WPARAM keys[] = {VK_LEFT, VK_RIGHT, VK_BACK, VK_DELETE, VK_LEFT, VK_RIGHT};
    const bool shift = Key == TWordKey::CtrlShiftLeft || Key == TWordKey::CtrlShiftRight;
    // What TranslateMessage makes of Ctrl+Backspace.
    const WPARAM typed = Key == TWordKey::CtrlBackspace ? 0x7F : 0;
    if (shift)
        pressKey(window, keys[static_cast<int>(Key)], {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT}, typed);
    else
        pressKey(window, keys[static_cast<int>(Key)], {VK_CONTROL, VK_LCONTROL}, typed);
    // Each line break before the caret is one code unit more in the control
    // ("\r\n"); counted by lines, the whole text is not read.
    const DWORD end = controlSelection(window).second;
    return end - static_cast<std::size_t>(SendMessageW(window, EM_LINEFROMCHAR, end, 0));
}

void PressSelectionKey(TControlPeer& View, TSelectionKey Key) {
    const HWND window = handleOf(View);
    switch (Key) {
        case TSelectionKey::ShiftLeft:
        case TSelectionKey::ShiftRight:
            pressKey(window, Key == TSelectionKey::ShiftLeft ? VK_LEFT : VK_RIGHT, {VK_SHIFT, VK_LSHIFT});
            break;
        case TSelectionKey::CtrlA:
            pressKey(window, 'A', {VK_CONTROL, VK_LCONTROL}, 0x01);  // the character Ctrl+A types
            break;
        case TSelectionKey::ShiftCtrlEnd:
            pressKey(window, VK_END, {VK_CONTROL, VK_LCONTROL, VK_SHIFT, VK_LSHIFT});
            break;
    }
}

std::pair<std::size_t, std::size_t> SelectedRange(TControlPeer& View) {
    const HWND window = handleOf(View);
    const std::wstring text = controlText(window);
    const auto [start, end] = controlSelection(window);
    return {fromControlIndex(text, start), fromControlIndex(text, end)};
}

void PasteInto(TControlPeer& View, std::string_view Text) {
    const HWND window = handleOf(View);
    const std::wstring text = win32::toUtf16(Text);
    const HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    OpenClipboard(window);
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, data);  // the clipboard owns it now
    CloseClipboard();
    const int end = GetWindowTextLengthW(window);
    SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(window, WM_PASTE, 0, 0);
}

std::size_t ShownLineCount(TControlPeer& View) {
    return static_cast<std::size_t>(SendMessageW(handleOf(View), EM_GETLINECOUNT, 0, 0));
}

TControlPeer* NextTabStop(TFormPeer& Window, TControlPeer& View, const std::vector<TControlPeer*>& Views) {
    const HWND next = GetNextDlgTabItem(static_cast<win32::TWin32FormPeer&>(Window).Handle(),
                                        static_cast<win32::TWin32ControlPeer&>(View).Handle(), FALSE);
    for (TControlPeer* candidate : Views)
        if (handleOf(*candidate) == next) return candidate;
    return nullptr;
}

TControlPeer* FirstTabStop(TFormPeer& Window, const std::vector<TControlPeer*>& Views) {
    const HWND first = GetNextDlgTabItem(static_cast<win32::TWin32FormPeer&>(Window).Handle(), nullptr, FALSE);
    for (TControlPeer* candidate : Views)
        if (handleOf(*candidate) == first) return candidate;
    return nullptr;
}

void Act(TControlPeer& View, const TAction& Action) {
    const HWND window = handleOf(View);
    switch (Action.Kind) {
        case TAction::TKind::Click: {
            RECT client{};
            GetClientRect(window, &client);
            const LPARAM at = MAKELPARAM(client.right / 2, client.bottom / 2);
            SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(window, WM_LBUTTONUP, 0, at);
            break;
        }
        case TAction::TKind::Key: {
            // Through the message loop, which hands the focus keys to the core
            // and makes the character a key types; the release goes where the
            // focus is after the press, which may have moved it.
            std::vector<int> held;
            if (Action.Shift) held.insert(held.end(), {VK_SHIFT, VK_LSHIFT});
            if (Action.Ctrl) held.insert(held.end(), {VK_CONTROL, VK_LCONTROL});
            const WPARAM key = win32Keys[static_cast<std::size_t>(Action.Key)];
            withKeysHeld(held, [&] {
                PostMessageW(window, WM_KEYDOWN, key, 1);
                runPostedMessages();
                const HWND focus = GetFocus();
                PostMessageW(focus != nullptr ? focus : window, WM_KEYUP, key, KeyUpFlags);
                runPostedMessages();
            });
            break;
        }
        case TAction::TKind::Text:
            for (const wchar_t c : win32::toUtf16(Action.Text)) SendMessageW(window, WM_CHAR, c, 1);
            break;
    }
}

TControlPeer* FocusedView(const std::vector<TControlPeer*>& Views) {
    const HWND focus = GetFocus();
    for (TControlPeer* view : Views)
        if (handleOf(*view) == focus) return view;
    return nullptr;
}

std::string ShownCaption(TFormPeer& Window) {
    return win32::toUtf8(controlText(static_cast<win32::TWin32FormPeer&>(Window).Handle()));
}

std::string NativeText(TControlPeer& View) { return win32::toUtf8(controlText(handleOf(View))); }

}  // namespace framework::test

#ifndef ZANTEREL_BACKEND_HELPERS_ONLY
int main(int argc, char** argv) { return framework::test::RunBackendTests(argc, argv); }
#endif
