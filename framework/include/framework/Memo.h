// SPDX-License-Identifier: MIT
// TMemo: a multi-line text editor in a scroll box. Lines do not wrap; the
// scroll bars show as the text needs them.
#pragma once

#include <string>
#include <vector>

#include "framework/Control.h"

namespace framework {

// Touch settings of a control.
struct TTouchManager {
    TInteractiveGestures InteractiveGestures;
};

class TMemo : public TControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;

    static const TClassInfo Class;
    const TClassInfo& ClassInfo() const override { return Class; }

    // The text, in UTF-8, follows one rule on every platform, whether code
    // set it or the person typed or pasted it. Each line break is stored as
    // one "\n" (LF): "\r\n" (CR LF), a lone "\r" (CR), "\n", U+2028 LINE
    // SEPARATOR and U+2029 PARAGRAPH SEPARATOR alike, since every native edit
    // control shows each of them as a line break but keeps only some. A NUL,
    // and each maximal part of a malformed UTF-8 sequence, is stored as U+FFFD
    // REPLACEMENT CHARACTER: native controls end their text at a NUL and show
    // no malformed byte, so the memo keeps what they can show. Every other
    // character is kept exactly: no-break spaces, tabs, combining marks,
    // right-to-left text and characters outside the BMP.

    // The whole text as stored, lines separated by "\n": what the person sees
    // and has typed while the memo is shown.
    std::string Text() const;
    // Replaces the text with AText stored by the rule above.
    void SetText(std::string AText);
    // The text split into lines; a final line break starts no new line.
    std::vector<std::string> Lines() const;

    TTouchManager Touch;
    TDataDetectorTypes DataDetectorTypes;
    TSizeF Viewport;  // the text area inside the memo's frame
    // Fires after every change of the text, and only after a change: when
    // SetText gives a different text and when the person edits it, whether
    // or not the memo is shown. Showing or hiding the memo changes nothing,
    // and neither does SetText with the text it already has.
    TNotifyEvent OnChange;

    // A multi-line text: Tab types a tab in it, Ctrl+Tab moves on.
    TFocusKind FocusKind() const override { return TFocusKind::TakesTab; }

protected:
    void PeerEvent(TViewEvent AEvent) override;
    void PeerCreated(TControlPeer& APeer) override;
    void PeerDestroying(TControlPeer& APeer) override;

private:
    // The text. While shown, the view may hold a newer one (the person typed):
    // it is read back when asked for, not at every keystroke.
    mutable std::string text_;
    mutable bool viewIsNewer_ = false;
};

}  // namespace framework
