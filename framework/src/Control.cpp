// SPDX-License-Identifier: MIT
#include "framework/Control.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "Freeing.h"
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

TControl::~TControl() {
    const TFreeing freeing;
    unparent();
}

void TControl::SetVisible(bool AVisible) {
    if (peer_) {
        if (!AVisible) passFocusOn();
        peer_->SetVisible(AVisible);
    }
    visible_ = AVisible;
}

void TControl::passFocusOn() noexcept {
    // A hidden or freed view takes no keys, and what the person typed would
    // go nowhere they can see: the focus goes on as Ctrl+Tab would take it.
    if (!peer_ || !peer_->HasFocus()) return;
    try {
        TControl* next = FocusTarget(*this, TFocusKey::CtrlTab);
        if (next != nullptr && next != this)
            next->peer_->SetFocus();
        else
            peer_->ClearFocus();
    } catch (...) {
        platform_->ReportException(this);
    }
}

void TControl::unparent() noexcept {
    if (parent_ == nullptr) return;
    DestroyPeer();
    // Owners free newest first, and the newest control is last: the search from the back ends at once.
    auto& siblings = parent_->controls_;
    siblings.erase(std::next(std::find(siblings.rbegin(), siblings.rend(), this)).base());
    parent_ = nullptr;
}

void TControl::SetParent(TControlParent* AParent) {
    if (parent_ == AParent) return;
    if (AParent == nullptr) {
        unparent();
        return;
    }
    // The one step here that may fail to allocate, taken before anything
    // changes; grown as push_back grows, so that adding n controls stays linear.
    std::vector<TControl*>& children = AParent->controls_;
    if (children.size() == children.capacity()) children.reserve(std::max<std::size_t>(4, 2 * children.size()));
    // The view in the previous parent's window stays until the control is
    // shown in the new one, to be put back if it cannot be.
    TControlParent* const previous = parent_;
    passFocusOn();
    if (peer_) takeBackFromPeer();
    std::unique_ptr<TControlPeer> previousPeer = std::move(peer_);
    TFormPeer* const previousWindow = std::exchange(formPeer_, nullptr);
    TPlatform* const previousPlatform = std::exchange(platform_, nullptr);
    std::ptrdiff_t index = 0;
    if (previous != nullptr) {
        auto& siblings = previous->controls_;
        const auto at = std::find(siblings.begin(), siblings.end(), this);
        index = at - siblings.begin();
        siblings.erase(at);
    }
    parent_ = AParent;
    AParent->controls_.push_back(this);
    try {
        AParent->ShowControl(*this);
    } catch (...) {
        AParent->controls_.pop_back();
        parent_ = previous;
        // Into the room the erase left: no allocation.
        if (previous != nullptr) previous->controls_.insert(previous->controls_.begin() + index, this);
        peer_ = std::move(previousPeer);
        formPeer_ = previousWindow;
        platform_ = previousPlatform;
        throw;
    }
}

TCanvas* TControl::Canvas() const { return parent_ != nullptr ? parent_->SceneCanvas() : nullptr; }

void TControl::CreatePeer(TPlatform& APlatform, TFormPeer& AFormPeer) {
    if (peer_) return;
    std::unique_ptr<TControlPeer> peer = APlatform.CreateControlPeer(*this, AFormPeer);
    PeerCreated(*peer);  // the state goes in before the view can report changes
    peer->SetBounds(ToDeviceRect(Position, Width(), Height(), AFormPeer.Scale()));
    peer->SetVisible(visible_);
    platform_ = &APlatform;
    formPeer_ = &AFormPeer;
    peer_ = std::move(peer);
}

void TControl::takeBackFromPeer() noexcept {
    try {
        PeerDestroying(*peer_);
    } catch (...) {
        platform_->ReportException(this);
    }
}

void TControl::DestroyPeer() noexcept {
    if (!peer_) return;
    takeBackFromPeer();
    passFocusOn();
    peer_.reset();
    formPeer_ = nullptr;
    platform_ = nullptr;
}

void TControl::UpdatePeerBounds() {
    if (peer_) peer_->SetBounds(ToDeviceRect(Position, Width(), Height(), formPeer_->Scale()));
}

}  // namespace framework
