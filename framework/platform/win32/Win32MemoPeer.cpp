// SPDX-License-Identifier: MIT
#include "Win32MemoPeer.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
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

// The control's text as the word boundaries count it.
std::u16string wordText(std::wstring_view Text) { return {Text.begin(), Text.end()}; }

bool isLoneLineBreak(std::wstring_view Text, std::size_t At) {
    const wchar_t c = Text[At];
    if (c == L'\r') return At + 1 == Text.size() || Text[At + 1] != L'\n';
    if (c == L'\n') return At == 0 || Text[At - 1] != L'\r';
    return c == 0x2028 || c == 0x2029;
}

// Text with each line break the memo stores ("\r", "\n", U+2028, U+2029 as
// well as "\r\n") made the "\r\n" the control shows as one; nothing when it
// has none but "\r\n". The control shows the others on the line they are on.
std::optional<std::wstring> withControlLineBreaks(std::wstring_view Text) {
    std::size_t at = 0;
    while (at < Text.size() && !isLoneLineBreak(Text, at)) ++at;
    if (at == Text.size()) return std::nullopt;
    std::wstring shown(Text.substr(0, at));
    shown.reserve(Text.size() + 16);
    for (; at < Text.size(); ++at)
        if (isLoneLineBreak(Text, at))
            shown += L"\r\n";
        else
            shown += Text[at];
    return shown;
}

// Whether the control holds Text already.
bool holds(HWND Control, std::wstring_view Text) {
    if (static_cast<std::size_t>(GetWindowTextLengthW(Control)) != Text.size()) return false;
    std::wstring held(Text.size() + 1, L'\0');
    held.resize(static_cast<std::size_t>(GetWindowTextW(Control, held.data(), static_cast<int>(held.size()))));
    return held == Text;
}

// The text on the clipboard, if any.
std::optional<std::wstring> clipboardText(HWND Owner) {
    if (!OpenClipboard(Owner)) return std::nullopt;
    std::optional<std::wstring> text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* characters = static_cast<const wchar_t*>(GlobalLock(data))) {
            text.emplace(characters, wcsnlen(characters, GlobalSize(data) / sizeof(wchar_t)));
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

// How far the caret at Caret is from where character Index is drawn.
long distanceTo(HWND Window, POINT Caret, DWORD Index) {
    const LRESULT at = SendMessageW(Window, EM_POSFROMCHAR, Index, 0);
    return std::abs(static_cast<short>(LOWORD(at)) - Caret.x) + std::abs(static_cast<short>(HIWORD(at)) - Caret.y);
}

DWORD lineOf(HWND Window, DWORD Index) { return static_cast<DWORD>(SendMessageW(Window, EM_LINEFROMCHAR, Index, 0)); }

// The memo controls whose own messages are being handled, innermost first:
// one frame on the stack for each. Kept outside the peer, which a handler
// the message runs may free before it returns. The platform's windows all
// live on its one thread.
struct THandling {
    HWND Window;
    const THandling* Outer;
};
const THandling* handling = nullptr;

bool isHandling(HWND Window) {
    for (const THandling* frame = handling; frame != nullptr; frame = frame->Outer)
        if (frame->Window == Window) return true;
    return false;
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

void TWin32MemoPeer::SetState(const TViewState& Kind, const TViewValue& Value) {
    TWin32ControlPeer::SetState(Kind, Value);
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
    // The control gives the ends in order, not which one holds the caret. It
    // tells the caret's line: across lines, that decides.
    const DWORD caretLine = lineOf(Handle(), static_cast<DWORD>(SendMessageW(Handle(), EM_LINEINDEX, -1, 0)));
    const DWORD startLine = lineOf(Handle(), start);
    if (startLine != lineOf(Handle(), end))
        return caretLine == startLine ? std::pair{end, start} : std::pair{start, end};
    // On one line, the end drawn where the caret is holds it. The start, before
    // the last character, always has a place; the end has none when it is the
    // end of the text, and the caret is there unless it is at the start.
    POINT caret{};
    GetCaretPos(&caret);
    const long fromStart = distanceTo(Handle(), caret, start);
    const bool atStart = end == static_cast<DWORD>(GetWindowTextLengthW(Handle()))
                             ? fromStart <= 1
                             : fromStart < distanceTo(Handle(), caret, end);
    return atStart ? std::pair{end, start} : std::pair{start, end};
}

TWin32MemoPeer::TLine TWin32MemoPeer::lineAt(DWORD Index) const {
    const DWORD line = lineOf(Handle(), Index);
    TLine found;
    found.Start = static_cast<DWORD>(SendMessageW(Handle(), EM_LINEINDEX, line, 0));
    const auto length = static_cast<std::size_t>(SendMessageW(Handle(), EM_LINELENGTH, found.Start, 0));
    // EM_GETLINE takes the room in its first word and copies no terminator.
    std::wstring text(std::max<std::size_t>(length, 1), L'\0');
    text[0] = static_cast<wchar_t>(std::min<std::size_t>(length, 0xFFFF));
    if (length > 0xFFFF) {
        // Longer than that first word can tell: the whole text, cut to the line.
        found.Text = wordText(wideText().substr(found.Start, length));
    } else {
        const auto copied =
            static_cast<std::size_t>(SendMessageW(Handle(), EM_GETLINE, line, reinterpret_cast<LPARAM>(text.data())));
        found.Text = wordText(text.substr(0, std::min(copied, length)));
    }
    found.Last = line + 1 >= static_cast<DWORD>(SendMessageW(Handle(), EM_GETLINECOUNT, 0, 0));
    return found;
}

DWORD TWin32MemoPeer::wordStep(WPARAM Key, DWORD Caret) const {
    // A word never runs over a line break, and a line break is a step of its
    // own: the caret's line is all a step needs to read.
    const TLine line = lineAt(Caret);
    const std::size_t within = Caret - line.Start;
    if (Key == VK_LEFT || Key == VK_BACK) {
        if (within > 0) return line.Start + static_cast<DWORD>(PreviousWordStart(line.Text, within));
        if (line.Start == 0) return 0;
        return line.Start - 2;  // back over the "\r\n" that ends the line before
    }
    if (within < line.Text.size()) return line.Start + static_cast<DWORD>(NextWordStart(line.Text, within));
    return line.Last ? Caret : Caret + 2;  // over the "\r\n" after it
}

bool TWin32MemoPeer::handleWordKey(WPARAM Key) {
    if (!isDown(VK_CONTROL) || isDown(VK_MENU)) return false;  // Ctrl+Alt is AltGr, typing a character
    const bool shift = isDown(VK_SHIFT);
    switch (Key) {
        case VK_LEFT:
        case VK_RIGHT: {
            const auto [anchor, caret] = selection();
            const DWORD to = wordStep(Key, caret);
            SendMessageW(Handle(), EM_SETSEL, shift ? anchor : to, to);
            SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
            return true;
        }
        case VK_BACK:
        case VK_DELETE: {
            if (shift) return false;
            const auto [anchor, caret] = selection();
            if (anchor == caret) {
                const DWORD to = wordStep(Key, caret);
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

bool TWin32MemoPeer::handleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
    if (Message == ReflectedCommand) {
        if (HIWORD(WParam) == EN_UPDATE) fitScrollBars();
        // The control tells of a change while it handles a message that made
        // one; a notification that comes any other way (any program may post
        // the form one naming the control) tells of none.
        if (HIWORD(WParam) == EN_CHANGE && isHandling(Handle())) report(TViewEvent::TextChanged);
        Result = 0;
        return true;
    }
    const THandling frame{Handle(), handling};
    handling = &frame;
    // A word key or a paste that cannot get the memory for its text does nothing.
    if (!CallGuarded(platform_, &control_, [&] { handleControlMessage(Message, WParam, LParam, Result); })) Result = 0;
    handling = frame.Outer;
    return true;
}

void TWin32MemoPeer::handleControlMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) {
    switch (Message) {
        case WM_KEYDOWN:
            // The plain control moves and deletes by words its own way, or not at all.
            if (!handleWordKey(WParam)) break;
            Result = 0;
            return;
        case WM_CHAR:
            if (WParam == CtrlBackspace) {
                Result = 0;  // deleted on the key's press; never typed as a character
                return;
            }
            if (WParam == CtrlA) {
                // Select all, as a person expects; the plain control would beep.
                SendMessageW(Handle(), EM_SETSEL, 0, -1);
                Result = 0;
                return;
            }
            if (WParam == L'\n' || WParam == 0x2028 || WParam == 0x2029) {
                // A line break the control would keep on the line.
                SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r\n"));
                Result = 0;
                return;
            }
            break;
        case WM_PASTE:
            // The control pastes the text as it is: through EM_REPLACESEL below.
            if (const std::optional<std::wstring> pasted = clipboardText(Handle())) {
                SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(pasted->c_str()));
                Result = 0;
                return;
            }
            break;
        case WM_SETTEXT:
        case EM_REPLACESEL: {
            // Whoever sends it, the control shows each line break the memo
            // stores, so that what it shows is what the memo holds.
            const bool byTheCore = settingText_;
            const wchar_t* given = LParam != 0 ? reinterpret_cast<const wchar_t*>(LParam) : L"";
            std::optional<std::wstring> shown;
            if (LParam != 0) shown = withControlLineBreaks(given);
            // A multi-line control tells of no change it takes from WM_SETTEXT:
            // another program's text is the person's edit all the same, unless
            // it is the text the control holds.
            const bool reported = Message == WM_SETTEXT && !byTheCore &&
                                  !holds(Handle(), shown ? std::wstring_view(*shown) : std::wstring_view(given));
            Result =
                DefSubclassProc(Handle(), Message, WParam, shown ? reinterpret_cast<LPARAM>(shown->c_str()) : LParam);
            if (reported && Result == TRUE) report(TViewEvent::TextChanged);
            return;
        }
        default:
            break;
    }
    Result = DefSubclassProc(Handle(), Message, WParam, LParam);
}

}  // namespace framework::win32
