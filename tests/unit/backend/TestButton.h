// SPDX-License-Identifier: MIT
// TTestButton: a control the framework does not have, made only for the
// tests every backend runs, as a program or a new control would make one: a
// caption, a tab stop, and OnClick fired from the one channel every view
// reports through.
#pragma once

#include <string>

#include "framework/Control.h"

namespace framework::test {

class TTestButton : public TControl {
public:
    explicit TTestButton(TComponent* AOwner) : TControl(AOwner) {}

    static const TClassInfo Class;
    const TClassInfo& ClassInfo() const override { return Class; }

    // The text on the button, shown as it is written.
    std::string Caption() const { return caption_; }
    void SetCaption(std::string ACaption);
    // Fires when the person clicks the button.
    TNotifyEvent OnClick;

    TFocusKind FocusKind() const override { return TFocusKind::TabStop; }

protected:
    void PeerCreated(TControlPeer& APeer) override;
    void PeerEvent(TViewEvent AEvent) override;

private:
    std::string caption_;
};

}  // namespace framework::test
