// SPDX-License-Identifier: MIT
#include "framework/Control.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "Platform.h"

namespace framework {

TControlParent::~TControlParent() {
    for (TControl* c : controls_) c->parent_ = nullptr;
}

std::vector<TControl*> TControlParent::TabOrderedControls() const {
    std::vector<TControl*> ordered = controls_;
    std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
        const auto key = [](int order) { return order < 0 ? INT_MAX : order; };
        return key(a->TabOrder) < key(b->TabOrder);
    });
    return ordered;
}

const TClassInfo TControl::Class{
    "TControl",
    &TComponent::Class,
    {
        InRange(Property("Position.X", &TControl::Position, &TPointF::X), -MaxLogicalExtent, MaxLogicalExtent),
        InRange(Property("Position.Y", &TControl::Position, &TPointF::Y), -MaxLogicalExtent, MaxLogicalExtent),
        InRange(Property("Size.Width", &TControl::Size, &TControlSize::Width), 0, MaxLogicalExtent),
        InRange(Property("Size.Height", &TControl::Size, &TControlSize::Height), 0, MaxLogicalExtent),
        Property("Size.PlatformDefault", &TControl::Size, &TControlSize::PlatformDefault),
        Property("TabOrder", &TControl::TabOrder),
        Property("Visible", &TControl::Visible, &TControl::SetVisible),
    }};

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetVisible(bool AVisible) {
    visible_ = AVisible;
    if (peer_) peer_->SetVisible(visible_);
}

void TControl::SetParent(TControlParent* AParent) {
    if (parent_ == AParent) return;
    if (parent_ != nullptr) {
        DestroyPeer();
        // Owners free newest first, and the newest control is last: the search from the back ends at once.
        auto& siblings = parent_->controls_;
        siblings.erase(std::next(std::find(siblings.rbegin(), siblings.rend(), this)).base());
        parent_->ControlsChanged();
    }
    parent_ = AParent;
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
        parent_->ControlsChanged();
    }
}

TCanvas* TControl::Canvas() const { return parent_ != nullptr ? parent_->SceneCanvas() : nullptr; }

void TControl::CreatePeer(TPlatform& APlatform, TFormPeer& AFormPeer) {
    if (peer_) return;
    std::unique_ptr<TControlPeer> peer = APlatform.CreateControlPeer(*this, AFormPeer);
    PeerCreated(*peer);  // the state goes in before the view can report changes
    peer->SetBounds(ToDeviceRect(Position, Width(), Height(), AFormPeer.Scale()));
    peer->SetVisible(visible_);
    formPeer_ = &AFormPeer;
    peer_ = std::move(peer);
}

void TControl::DestroyPeer() {
    if (!peer_) return;
    PeerDestroying(*peer_);
    peer_.reset();
    formPeer_ = nullptr;
}

void TControl::UpdatePeerBounds() {
    if (peer_) peer_->SetBounds(ToDeviceRect(Position, Width(), Height(), formPeer_->Scale()));
}

}  // namespace framework
