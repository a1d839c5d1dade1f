// SPDX-License-Identifier: MIT
#include "framework/Memo.h"

#include "Platform.h"

namespace framework {

const TClassInfo TMemo::Class{
    "TMemo",
    &TControl::Class,
    {
        Property("Text", &TMemo::Text, &TMemo::SetText),
        Property("Touch.InteractiveGestures", &TMemo::Touch, &TTouchManager::InteractiveGestures),
        Property("DataDetectorTypes", &TMemo::DataDetectorTypes),
        Property("Viewport.Width", &TMemo::Viewport, &TSizeF::Width),
        Property("Viewport.Height", &TMemo::Viewport, &TSizeF::Height),
        EventProperty("OnChange", &TMemo::OnChange),
    }};

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner) {}

TMemo::~TMemo() = default;

std::string TMemo::Text() const {
    if (viewIsNewer_) {
        text_ = Peer()->Text();
        viewIsNewer_ = false;
    }
    return text_;
}

void TMemo::SetText(std::string AText) {
    if (AText == Text()) return;
    if (TControlPeer* peer = Peer()) peer->SetText(AText);
    text_ = std::move(AText);
    OnChange(this);
}

std::vector<std::string> TMemo::Lines() const {
    const std::string text = Text();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void TMemo::PeerCreated(TControlPeer& APeer) {
    APeer.SetText(text_);
    viewIsNewer_ = false;
}

void TMemo::PeerDestroying(TControlPeer& APeer) {
    if (viewIsNewer_) text_ = APeer.Text();
    viewIsNewer_ = false;
}

void TMemo::PeerTextChanged() {
    viewIsNewer_ = true;
    OnChange(this);
}

}  // namespace framework
