#include "framework/Control.h"

#include <algorithm>

namespace framework {

TControlParent::~TControlParent() {
    for (TControl* c : controls_) c->parent_ = nullptr;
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
    }};

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() { SetParent(nullptr); }

void TControl::SetParent(TControlParent* AParent) {
    if (parent_ == AParent) return;
    if (parent_ != nullptr) {
        DestroyPeer();
        auto& siblings = parent_->controls_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = AParent;
    if (parent_ != nullptr) parent_->controls_.push_back(this);
}

TCanvas* TControl::Canvas() const {
    if (tempCanvas_ != nullptr) return tempCanvas_;
    return parent_ != nullptr ? parent_->SceneCanvas() : nullptr;
}

void TControl::CreatePeer(TFormPeer& /*AFormPeer*/) {}
void TControl::DestroyPeer() {}
void TControl::UpdatePeerBounds() {}

}  // namespace framework
