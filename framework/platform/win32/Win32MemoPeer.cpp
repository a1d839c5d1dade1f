// SPDX-License-Identifier: MIT
#include "Win32MemoPeer.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

#include "Win32FormPeer.h"
#include "Win32Platform.h"
#include "Words.h"

namespace framework::win32 {
namespace {

// With ES_AUTOHSCROLL a line does not wrap: it runs on past the right edge,
// and the control scrolls to the caret both ways. Both scroll bars are made,
// so that the control keeps their ranges; fitScrollBars shows the ones needed.
constexpr DWORD EditStyle =
    WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
constexpr WPARAM CtrlA = 0x01;          // the character Ctrl+A types
constexpr WPARAM CtrlBackspace = 0x7F;  // and the one Ctrl+Backspace types

bool isDown(int Key) { return GetKeyState(Key) < 0; }

// The edit control's text as the word boundaries count it.
std::u16string wordText(const std::wstring& Text) { return {Text.begin(), Text.end()}; }

// How far the caret at Caret is from where character Index is drawn; an
// index past the last character has no place and is farthest.
long distanceTo(HWND Window, POINT Caret, DWORD Index) {
    const LRESULT at = SendMessageW(Window, EM_POSFROMCHAR, Index, 0);
    if (at == -1) return LONG_MAX;
    return std::abs(static_cast<short>(LOWORD(at)) - Caret.x) + std::abs(static_cast<short>(HIWORD(at)) - Caret.y);
}

}  // namespace

TWin32MemoPeer::TWin32MemoPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent)
    : TWin32ControlPeer(APlatform, AControl, AParent, L"EDIT", EditStyle, WS_EX_CLIENTEDGE) {
    // Zero lifts the default limit of 32K characters to the largest there is.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    fontChanged();
    fitScrollBars();
    listen();  // may raise: the base's destructor then frees the window and its font
}

void TWin32MemoPeer::SetText(std::string_view Text) {
    TWin32ControlPeer::SetText(Text);
    fitScrollBars();
}

void TWin32MemoPeer::SetBounds(const TRect& Bounds) {
    TWin32ControlPeer::SetBounds(Bounds);
    fitScrollBars();
}

void TWin32MemoPeer::fontChanged() {
    // The margins follow the font's size.
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
}

void TWin32MemoPeer::fitScrollBars() {
    // The edit control keeps its scroll bars' ranges but shows a bar it does
    // not need, disabled. Shown only as the text needs them, as the memo's
    // are everywhere. Hiding one gives its room back to the text, which can
    // make the other one needed: so twice.
    for (int pass = 0; pass < 2; ++pass)
        for (const int bar : {SB_VERT, SB_HORZ}) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE;
            const bool needed = GetScrollInfo(Handle(), bar, &info) != FALSE &&
                                info.nMax - info.nMin + 1 > static_cast<int>(info.nPage) && info.nMax > info.nMin;
            const LONG style = GetWindowLongW(Handle(), GWL_STYLE);
            const bool shown = (style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
            if (needed != shown) ShowScrollBar(Handle(), bar, needed ? TRUE : FALSE);
        }
}

std::pair<DWORD, DWORD> TWin32MemoPeer::selection() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start == end) return {start, end};
    // The control gives the ends in order, not which one holds the caret: the
    // one drawn where the caret is does.
    POINT caret{};
    GetCaretPos(&caret);
    if (distanceTo(Handle(), caret, start) < distanceTo(Handle(), caret, end)) return {end, start};
    return {start, end};
}

bool TWin32MemoPeer::handleWordKey(WPARAM Key) {
    if (!isDown(VK_CONTROL) || isDown(VK_MENU)) return false;  // Ctrl+Alt is AltGr, typing a character
    const bool shift = isDown(VK_SHIFT);
    switch (Key) {
        case VK_LEFT:
        case VK_RIGHT: {
            const auto [anchor, caret] = selection();
            const std::u16string text = wordText(wideText());
            const auto to =
                static_cast<DWORD>(Key == VK_LEFT ? PreviousWordStart(text, caret) : NextWordStart(text, caret));
            SendMessageW(Handle(), EM_SETSEL, shift ? anchor : to, to);
            SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
            return true;
        }
        case VK_BACK:
        case VK_DELETE: {
            if (shift) return false;
            const auto [anchor, caret] = selection();
            if (anchor == caret) {
                const std::u16string text = wordText(wideText());
                const auto to =
                    static_cast<DWORD>(Key == VK_BACK ? PreviousWordStart(text, caret) : NextWordStart(text, caret));
                if (to == caret) return true;
                SendMessageW(Handle(), EM_SETSEL, caret, to);
            }
            // One step the person can undo, like any other edit.
            SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
            return true;
        }
        default:
            return false;
    }
}

bool TWin32MemoPeer::handleMessage(UINT Message, WPARAM WParam, LPARAM, LRESULT& Result) {
    switch (Message) {
        case WM_KEYDOWN:
            // The plain control moves and deletes by words its own way, or not at all.
            if (!handleWordKey(WParam)) return false;
            Result = 0;
            return true;
        case WM_CHAR:
            if (WParam == CtrlBackspace) {
                Result = 0;  // deleted on the key's press; never typed as a character
                return true;
            }
            if (WParam != CtrlA) return false;
            // Select all, as a person expects; the plain control would beep.
            SendMessageW(Handle(), EM_SETSEL, 0, -1);
            Result = 0;
            return true;
        case ReflectedCommand:
            if (HIWORD(WParam) == EN_UPDATE) fitScrollBars();
            if (HIWORD(WParam) == EN_CHANGE) report(TViewEvent::TextChanged);
            Result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace framework::win32
