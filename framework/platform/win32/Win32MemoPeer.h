// SPDX-License-Identifier: MIT
// TWin32MemoPeer: a memo's view on Windows, the native multi-line edit
// control, in the system's message font for its window's DPI. Lines do not
// wrap; the scroll bars show as the text needs them.
#pragma once

#include "Win32ControlPeer.h"

namespace framework::win32 {

class TWin32MemoPeer final : public TWin32ControlPeer {
public:
    // Makes the edit control inside AParent's window. Raises TPlatformError.
    TWin32MemoPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent);
    ~TWin32MemoPeer() override;

    std::string Text() const override;
    void SetText(std::string_view Text) override;
    // Also remakes the font when the window's DPI has changed.
    void SetBounds(const TRect& Bounds) override;

protected:
    bool handleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;

private:
    void useFontFor(UINT Dpi);
    // Takes the font back from the control and deletes it.
    void releaseFont() noexcept;
    // Shows each scroll bar when the text needs it, and only then.
    void fitScrollBars();

    HFONT font_ = nullptr;
    UINT fontDpi_ = 0;
    bool settingText_ = false;  // a change the core made, not the person
};

}  // namespace framework::win32
