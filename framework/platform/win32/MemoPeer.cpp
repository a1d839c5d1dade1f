#include "MemoPeer.h"

#include <commctrl.h>

#include <string>

#include "CallbackGuard.h"
#include "Dpi.h"
#include "FormPeer.h"
#include "WideText.h"
#include "framework/Errors.h"
#include "framework/Memo.h"

namespace framework::win32 {
namespace {

constexpr DWORD EditStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr UINT_PTR SubclassId = 1;
constexpr WPARAM CtrlA = 0x01;  // the character Ctrl+A types

}  // namespace

TWin32MemoPeer::TWin32MemoPeer(TMemo& AMemo, TWin32FormPeer& AParent) : memo_(AMemo), parent_(AParent) {
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", EditStyle, 0, 0, 0, 0, parent_.Handle(), nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (edit_ == nullptr)
        throw TPlatformError("cannot make the edit control of memo '" + memo_.Name() + "' (CreateWindowEx, error " +
                             std::to_string(GetLastError()) + ")");
    try {
        // Zero lifts the default limit of 32K characters to the largest there is.
        SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
        UpdateBounds();
    } catch (...) {
        // No destructor runs for a peer that was never made: the control goes
        // here, or it would stay in the form's window.
        DestroyWindow(edit_);
        throw;
    }
    // Last: from here on the control calls back this peer, which is whole.
    SetWindowSubclass(edit_, subclassProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
}

TWin32MemoPeer::~TWin32MemoPeer() {
    // The form's window may have taken the control with it already.
    if (IsWindow(edit_)) {
        RemoveWindowSubclass(edit_, subclassProc, SubclassId);
        DestroyWindow(edit_);
    }
    if (font_ != nullptr) DeleteObject(font_);
}

std::string TWin32MemoPeer::Text() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
    return fromControlText(text);
}

void TWin32MemoPeer::SetText(std::string_view Text) {
    // A change, and only a change, is reported to the memo, as the person's
    // typing is; the text the memo hands a new control is none. A multi-line
    // edit control sends no EN_CHANGE for text set through WM_SETTEXT, so the
    // report is made here.
    if (Text == this->Text()) return;
    SetWindowTextW(edit_, toControlText(Text).c_str());
    if (memo_.Peer() == this) runGuarded(&memo_, [this] { memo_.PeerTextChanged(); });
}

void TWin32MemoPeer::UpdateBounds() {
    const UINT dpi = parent_.Dpi();
    // Each value is rounded on its own, so a size does not depend on where
    // the control stands.
    SetWindowPos(edit_, nullptr, toPixels(memo_.Position.X, dpi), toPixels(memo_.Position.Y, dpi),
                 toPixels(memo_.Width(), dpi), toPixels(memo_.Height(), dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    if (dpi != fontDpi_) useFontFor(dpi);
}

void TWin32MemoPeer::useFontFor(UINT Dpi) {
    const LOGFONTW description = messageFontForDpi(Dpi);
    const HFONT font = CreateFontIndirectW(&description);
    if (font == nullptr)
        throw TPlatformError("cannot make the font of memo '" + memo_.Name() + "' at " + std::to_string(Dpi) + " DPI");
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The margins follow the new font's size.
    SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    if (font_ != nullptr) DeleteObject(font_);
    font_ = font;
    fontDpi_ = Dpi;
}

LRESULT CALLBACK TWin32MemoPeer::subclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                                              DWORD_PTR Data) {
    auto* peer = reinterpret_cast<TWin32MemoPeer*>(Data);
    switch (Message) {
        case WM_CHAR:
            if (WParam == CtrlA) {
                // Select all, as a person expects; the plain control would beep.
                SendMessageW(Window, EM_SETSEL, 0, -1);
                return 0;
            }
            break;
        case ReflectedCommand:
            if (HIWORD(WParam) == EN_CHANGE) runGuarded(&peer->memo_, [peer] { peer->memo_.PeerTextChanged(); });
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(Window, subclassProc, SubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(Window, Message, WParam, LParam);
}

}  // namespace framework::win32
