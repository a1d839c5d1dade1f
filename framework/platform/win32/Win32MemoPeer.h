// SPDX-License-Identifier: MIT
// TWin32MemoPeer: a memo's view on Windows, the native multi-line edit
// control. Lines do not wrap; the scroll bars show as the text needs them.
#pragma once

#include <string>
#include <utility>

#include "Win32ControlPeer.h"

namespace framework::win32 {

class TWin32MemoPeer final : public TWin32ControlPeer {
public:
    // Makes the edit control inside AParent's window. Raises TPlatformError.
    TWin32MemoPeer(TWin32Platform& APlatform, TControl& AControl, TWin32FormPeer& AParent);

    // Also shows the scroll bars a new text needs.
    void SetState(const TViewState& Kind, const TViewValue& Value) override;
    // Also shows the scroll bars the new size needs.
    void SetBounds(const TRect& Bounds) override;

protected:
    bool handleMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result) override;
    void fontChanged() override;

private:
    // One line of the control's text, without its line break.
    struct TLine {
        DWORD Start = 0;  // the index of its first character
        std::u16string Text;
        bool Last = false;  // no line break after it
    };

    // The messages of the control itself, all passed on to it from here: it
    // may free the peer before it returns.
    void handleControlMessage(UINT Message, WPARAM WParam, LPARAM LParam, LRESULT& Result);
    // Ctrl+Left/Right (with Shift, selecting), Ctrl+Backspace and Ctrl+Delete
    // by the core's word boundaries; false for any other key.
    bool handleWordKey(WPARAM Key);
    // The selection as (anchor, caret), in UTF-16 code units.
    std::pair<DWORD, DWORD> selection() const;
    // The line that holds the character at Index (or ends there).
    TLine lineAt(DWORD Index) const;
    // Where Key (VK_LEFT or VK_BACK back, VK_RIGHT or VK_DELETE forward)
    // takes the caret from Caret, by the core's word boundaries.
    DWORD wordStep(WPARAM Key, DWORD Caret) const;
    // Shows each scroll bar when the text needs it, and only then.
    void fitScrollBars();
};

}  // namespace framework::win32
