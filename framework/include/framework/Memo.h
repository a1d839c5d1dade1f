// TMemo: a multi-line text editor in a scroll box.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Control.h"

namespace framework {

class TMemoPeer;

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

    // The whole text, lines separated by "\n". While the memo is shown this
    // is what the person sees and has typed.
    std::string Text() const;
    void SetText(std::string AText);
    // The text split into lines; a final line break starts no new line.
    std::vector<std::string> Lines() const;

    TTouchManager Touch;
    TDataDetectorTypes DataDetectorTypes;
    TSizeF Viewport;  // the text area inside the memo's frame
    TNotifyEvent OnChange;

    void CreatePeer(TFormPeer& AFormPeer) override;
    void DestroyPeer() override;
    void UpdatePeerBounds() override;
    TMemoPeer* Peer() const { return peer_.get(); }

    // Called by the peer when the person changed the text; fires OnChange.
    void PeerTextChanged();

private:
    std::string text_;  // the text while there is no peer
    std::unique_ptr<TMemoPeer> peer_;
};

}  // namespace framework
