// SPDX-License-Identifier: MIT
#include "TestButton.h"

#include <utility>

#include "Platform.h"
#include "ViewEvent.h"

namespace framework::test {

// Keeps a button's caption in step with its view, which may be made after the caption is set, and
// turns the view's click into OnClick.
const TClassInfo TTestButton::Class{"TTestButton",
                                    &TControl::Class,
                                    {
                                        Property("Caption", &TTestButton::Caption, &TTestButton::SetCaption),
                                        EventProperty("OnClick", &TTestButton::OnClick),
                                    }};

void TTestButton::SetCaption(std::string ACaption) {
    // Must come before the move below, which gives ACaption's text away.
    if (TControlPeer* peer = Peer()) peer->SetText(ACaption);
    caption_ = std::move(ACaption);
}

// Gives a new view the caption set before it existed.
void TTestButton::PeerCreated(TControlPeer& APeer) { APeer.SetText(caption_); }

void TTestButton::PeerEvent(TViewEvent AEvent) {
    if (AEvent == TViewEvent::Clicked) OnClick(this);
}

}  // namespace framework::test
