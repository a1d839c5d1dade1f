// SPDX-License-Identifier: MIT
// TWin32MemoPeer: a memo's view on Windows, the native multi-line edit
// control. Lines do not wrap; the scroll bars show as the text needs them.
#pragma once

#include <utility>

#include "Win32ControlPeer.h"

namespace framework::win32 {

class TWin32MemoPeer final : public TWin32ControlPeer {
public:
    // Makes the edit control inside AParent's window. Raises TPlatformError.
    TWin32MemoPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent);

    // Also shows the scroll bars the new text needs.
    void SetText(std::string_view Text) override;
    // Also shows the scroll bars the new size needs.
    void SetBounds(const TRect& Bounds) override;

protected:
    bool handleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
    void fontChanged() override;

private:
    // Ctrl+Left/Right (with Shift, selecting), Ctrl+Backspace and Ctrl+Delete
    // by the core's word boundaries; false for any other key.
    bool handleWordKey(WPARAM Key);
    // The selection as (anchor, caret), in UTF-16 code units.
    std::pair<DWORD, DWORD> selection() const;
    // Shows each scroll bar when the text needs it, and only then.
    void fitScrollBars();
};

}  // namespace framework::win32
