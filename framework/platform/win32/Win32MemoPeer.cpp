#include "Win32MemoPeer.h"

#include <string>

#include "Dpi.h"
#include "WideText.h"
#include "Win32FormPeer.h"
#include "Win32Platform.h"

namespace framework::win32 {
namespace {

// With ES_AUTOHSCROLL a line does not wrap: it runs on past the right edge,
// and the control scrolls to the caret both ways.
constexpr DWORD EditStyle = WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL |
                            ES_WANTRETURN | ES_NOHIDESEL;
constexpr WPARAM CtrlA = 0x01;  // the character Ctrl+A types

}  // namespace

TWin32MemoPeer::TWin32MemoPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent)
    : TWin32ControlPeer(APlatform, AControl, AParent, L"EDIT", EditStyle, WS_EX_CLIENTEDGE) {
    // Zero lifts the default limit of 32K characters to the largest there is.
    SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
    useFontFor(parent_.Dpi());  // may raise: the base then destroys the control
    listen();
}

TWin32MemoPeer::~TWin32MemoPeer() {
    if (font_ == nullptr) return;
    // The control, destroyed by the base, still holds the font: take it back first.
    if (IsWindow(Handle())) SendMessageW(Handle(), WM_SETFONT, 0, FALSE);
    DeleteObject(font_);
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
}

void TWin32MemoPeer::SetBounds(const TRect& Bounds) {
    if (parent_.Dpi() != fontDpi_) useFontFor(parent_.Dpi());
    TWin32ControlPeer::SetBounds(Bounds);
}

void TWin32MemoPeer::useFontFor(UINT Dpi) {
    const LOGFONTW description = messageFontForDpi(Dpi);
    const HFONT font = CreateFontIndirectW(&description);
    if (font == nullptr)
        throw TPlatformError("cannot make the font of memo '" + control_.Name() + "' at " + std::to_string(Dpi) +
                             " DPI");
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The margins follow the new font's size.
    SendMessageW(Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    if (font_ != nullptr) DeleteObject(font_);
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
            if (HIWORD(WParam) == EN_CHANGE && !settingText_)
                CallGuarded(platform_, &control_, [this] { control_.PeerTextChanged(); });
            Result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace framework::win32
