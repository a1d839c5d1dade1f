// TWin32MemoPeer: a memo as the native multi-line edit control, in the
// system's message font for its window's DPI.
#pragma once

#include <windows.h>

#include "Platform.h"

namespace framework::win32 {

class TWin32FormPeer;

class TWin32MemoPeer final : public TMemoPeer {
public:
    // Makes the edit control inside Parent's window. Raises TPlatformError.
    TWin32MemoPeer(TMemo& AMemo, TWin32FormPeer& AParent);
    ~TWin32MemoPeer() override;

    std::string Text() const override;
    void SetText(std::string_view Text) override;
    // Places the control at the memo's logical bounds scaled by the window's
    // DPI, and remakes the font when that DPI has changed.
    void UpdateBounds() override;

    HWND Handle() const { return edit_; }

private:
    static LRESULT CALLBACK subclassProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR Id,
                                         DWORD_PTR Data);
    void useFontFor(UINT Dpi);

    TMemo& memo_;
    TWin32FormPeer& parent_;
    HWND edit_ = nullptr;
    HFONT font_ = nullptr;
    UINT fontDpi_ = 0;
};

}  // namespace framework::win32
