#include "framework/Memo.h"

#include "framework/Application.h"
#include "platform/Platform.h"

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

std::string TMemo::Text() const { return peer_ ? peer_->Text() : text_; }

void TMemo::SetText(std::string AText) {
    if (peer_)
        peer_->SetText(AText);  // the peer reports the change through PeerTextChanged
    else
        text_ = std::move(AText);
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

void TMemo::CreatePeer(TFormPeer& AFormPeer) {
    if (peer_) return;
    auto peer = Application->Platform().CreateMemoPeer(*this, AFormPeer);
    peer->SetText(text_);
    peer_ = std::move(peer);
}

void TMemo::DestroyPeer() {
    if (!peer_) return;
    text_ = peer_->Text();
    peer_.reset();
}

void TMemo::UpdatePeerBounds() {
    if (peer_) peer_->UpdateBounds();
}

void TMemo::PeerTextChanged() { OnChange(this); }

}  // namespace framework
