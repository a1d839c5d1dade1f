// SPDX-License-Identifier: MIT
#include "Win32MemoPeer.h"

#include <string>

#include "Dpi.h"
#include "FaultInjection.h"
#include "WideText.h"
#include "Win32FormPeer.h"
#include "Win32Platform.h"

namespace framework::win32 {
namespace {

// With ES_AUTOHSCROLL a line does not wrap: it runs on past the right edge,
// and the control scrolls to the caret both ways. Both scroll bars are made,
// so that the control keeps their ranges; fitScrollBars shows the ones needed.
constexpr DWORD EditStyle = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                            ES_WANTRETURN | ES_NOHIDESEL;
constexpr WPARAM CtrlA = 0x01;  // the character Ctrl+A types

}  // namespace

TWin32MemoPeer::TWin32MemoPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent)
    : TWin32ControlPeer(APlatform, AControl, AParent, L"EDIT", EditStyle, WS_EX_CLIENTEDGE) {
    // Zero lifts the default limit of 32K characters to the largest there is.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    useFontFor(parent_.Dpi());  // may raise: the base then destroys the control
    fitScrollBars();
    try {
        listen();
    } catch (...) {
        releaseFont();  // this destructor does not run: the base's does
        throw;
    }
}

TWin32MemoPeer::~TWin32MemoPeer() { releaseFont(); }

void TWin32MemoPeer::releaseFont() noexcept {
    if (font_ == nullptr) return;
    // The control, destroyed by the base, still holds the font: take it back first.
    if (IsWindow(Handle())) SendMessageW(Handle(), WM_SETFONT, 0, FALSE);
    DeleteObject(font_);
    CountNativeObject(-1);
    font_ = nullptr;
}

std::string TWin32MemoPeer::Text() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return fromControlText(text);
}

void TWin32MemoPeer::SetText(std::string_view Text) {
    settingText_ = true;
    SetWindowTextW(Handle(), toControlText(Text).c_str());
    settingText_ = false;
    fitScrollBars();
}

void TWin32MemoPeer::SetBounds(const TRect& Bounds) {
    if (parent_.Dpi() != fontDpi_) useFontFor(parent_.Dpi());
    TWin32ControlPeer::SetBounds(Bounds);
    fitScrollBars();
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

void TWin32MemoPeer::useFontFor(UINT Dpi) {
    const LOGFONTW description = messageFontForDpi(Dpi);
    const HFONT font = RequestRefused("CreateFontIndirect") ? nullptr : CreateFontIndirectW(&description);
    if (font == nullptr)
        throw TPlatformError("cannot make the font of memo '" + control_.Name() + "' at " + std::to_string(Dpi) +
                             " DPI");
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The margins follow the new font's size.
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    CountNativeObject(+1);
    if (font_ != nullptr) {
        DeleteObject(font_);
        CountNativeObject(-1);
    }
    font_ = font;
    fontDpi_ = Dpi;
}

bool TWin32MemoPeer::handleMessage(UINT Message, WPARAM WParam, LPARAM, LRESULT& Result) {
    switch (Message) {
        case WM_CHAR:
            if (WParam != CtrlA) return false;
            // Select all, as a person expects; the plain control would beep.
            SendMessageW(Handle(), EM_SETSEL, 0, -1);
            Result = 0;
            return true;
        case ReflectedCommand:
            if (HIWORD(WParam) == EN_UPDATE) fitScrollBars();
            if (HIWORD(WParam) == EN_CHANGE && !settingText_)
                CallGuarded(platform_, &control_, [this] { control_.PeerTextChanged(); });
            Result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace framework::win32
