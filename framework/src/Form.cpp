// SPDX-License-Identifier: MIT
#include "framework/Form.h"

#include <algorithm>
#include <cctype>

#include "Freeing.h"
#include "Platform.h"
#include "framework/Description.h"

namespace framework {

const TFormBinding* TFormBindingTable::Find(std::string_view AName) const {
    for (const TFormBinding& b : Bindings)
        if (b.Name == AName) return &b;
    return nullptr;
}

std::string TFormBindingTable::DescriptionName() const {
    std::string name(ClassName);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

void TFormBindingTable::RaiseMissingDescription() const {
    throw TError("the form description " + DescriptionName() + " of class " + std::string(ClassName) +
                 " is not in the executable");
}

const TClassInfo TForm::Class{"TForm",
                              &TComponent::Class,
                              {
                                  InRange(Property("Left", &TForm::Left), -MaxScreenCoordinate, MaxScreenCoordinate),
                                  InRange(Property("Top", &TForm::Top), -MaxScreenCoordinate, MaxScreenCoordinate),
                                  Property("Caption", &TForm::Caption, &TForm::SetCaption),
                                  InRange(Property("ClientWidth", &TForm::ClientWidth), 1, MaxLogicalExtent),
                                  InRange(Property("ClientHeight", &TForm::ClientHeight), 1, MaxLogicalExtent),
                                  Property("Position", &TForm::Position),
                                  Property("FormFactor.Width", &TForm::FormFactor, &TFormFactor::Width),
                                  Property("FormFactor.Height", &TForm::FormFactor, &TFormFactor::Height),
                                  Property("FormFactor.Devices", &TForm::FormFactor, &TFormFactor::Devices),
                                  EventProperty("OnCreate", &TForm::OnCreate),
                                  Property("DesignerMasterStyle", &TForm::DesignerMasterStyle),
                              }};

TForm::TForm(TComponent* AOwner, TFormHost* AHost) : TComponent(AOwner), host_(AHost) {}

TForm::~TForm() {
    const TFreeing freeing;
    hideForGood();
    dropFocus();
    // Free the owned controls while the form is whole: they unlink from it.
    DestroyComponents();
    // Controls owned elsewhere but shown here lose their views before the window goes.
    for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->DestroyPeer();
    canvas_.reset();
    peer_.reset();
    if (host_ != nullptr) host_->FormDestroyed(*this);
}

void TForm::hideForGood() noexcept {
    // The window goes with the form: hidden first, its views leave it one by
    // one unseen. A shown window would uncover and repaint what lay under
    // each view as it went, the views left beneath it included: n views
    // stacked on one another would cost n * n repaints.
    if (!peer_ || !visible_) return;
    try {
        peer_->Hide();
    } catch (...) {
        host_->Platform().ReportException(this);
    }
    visible_ = false;
}

void TForm::dropFocus() noexcept {
    // Every view goes with the window: a control freed with the focus would
    // hand it to the next one, and that one to the next, each looking up
    // the whole tab order.
    for (std::size_t i = 0; i < ControlCount(); ++i) {
        TControlPeer* view = Controls(i)->Peer();
        if (view == nullptr || !view->HasFocus()) continue;
        try {
            view->ClearFocus();
        } catch (...) {
            host_->Platform().ReportException(this);
        }
        return;
    }
}

void TForm::SetCaption(std::string ACaption) {
    if (peer_) peer_->SetCaption(ACaption);
    caption_ = std::move(ACaption);
}

void TForm::Show() { show(true); }

void TForm::ShowWithoutActivating() { show(false); }

bool TForm::Active() const { return Visible() && peer_->Active(); }

void TForm::show(bool Activate) {
    if (!peer_) {
        if (host_ == nullptr)
            throw TPlatformError("the form '" + Name() + "' (" + std::string(ClassName()) +
                                 ") has no platform to show it on: make it with NewForm or Application->CreateForm");
        TPlatform& platform = host_->Platform();
        auto peer = platform.CreateFormPeer(*this);
        if (Position == TFormPosition::Designed) {
            // The window stands where the form was designed, unless part of it
            // would be out of reach on the screens this computer has.
            placedLeft_ = Left;
            placedTop_ = Top;
            placeInReach(*peer);
        }
        peer->SetCaption(caption_);
        auto canvas = std::make_unique<TCanvas>(peer->CreateCanvas());
        try {
            for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->CreatePeer(platform, *peer);
            canvas_ = std::move(canvas);
            peer_ = std::move(peer);
            applyTabOrder();
            peer_->Show(Activate);
        } catch (...) {
            // No half-shown form: the views made so far go with the window.
            for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->DestroyPeer();
            canvas_.reset();
            peer_.reset();
            tabOrder_.clear();
            throw;
        }
    } else {
        peer_->Show(Activate);
    }
    visible_ = true;
}

void TForm::Close() {
    if (peer_) peer_->Hide();
    visible_ = false;
    if (host_ != nullptr) host_->FormClosed(*this);
}

void TForm::PeerCloseRequested() { Close(); }

void TForm::PeerFrameChanged() {
    // A window manager may frame the window otherwise than it said it would,
    // or say nothing before it maps the window: the frame it got decides.
    if (peer_ && Position == TFormPosition::Designed) placeInReach(*peer_);
}

void TForm::placeInReach(TFormPeer& APeer) {
    const TSize size = APeer.WindowSize();
    const TRect place =
        ReachableWindowRect({placedLeft_, placedTop_, size.Width, size.Height}, host_->Platform().WorkAreas());
    if (place.Left == placedLeft_ && place.Top == placedTop_) return;
    APeer.MoveTo(place.Left, place.Top);
    placedLeft_ = place.Left;
    placedTop_ = place.Top;
}

void TForm::PeerScaleChanged() {
    for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->UpdatePeerBounds();
}

void TForm::ShowControl(TControl& AControl) {
    if (!peer_) return;
    // A control given to a shown form is shown at once.
    AControl.CreatePeer(host_->Platform(), *peer_);
    try {
        placeInTabOrder(AControl);
    } catch (...) {
        AControl.DestroyPeer();
        throw;
    }
}

namespace {

std::vector<TControlPeer*> tabOrderedPeers(const TControlParent& AParent) {
    std::vector<TControlPeer*> peers;
    for (TControl* control : AParent.TabOrderedControls())
        if (control->Peer() != nullptr) peers.push_back(control->Peer());
    return peers;
}

}  // namespace

void TForm::applyTabOrder() {
    std::vector<TControlPeer*> peers = tabOrderedPeers(*this);
    tabOrder_.clear();  // unknown until the window has taken the new order
    peer_->SetTabOrder(peers);
    tabOrder_ = std::move(peers);
}

void TForm::placeInTabOrder(TControl& AControl) {
    // A window places its views one by one: telling it the whole order at
    // each control added would make n controls cost n * n placements. The
    // new view takes its own place alone, unless the others no longer stand
    // as the window was told (a TabOrder changed, a view went).
    std::vector<TControlPeer*> peers = tabOrderedPeers(*this);
    const auto at = std::find(peers.begin(), peers.end(), AControl.Peer());
    const auto index = at - peers.begin();
    const bool othersInPlace = peers.size() == tabOrder_.size() + 1 &&
                               std::equal(peers.begin(), at, tabOrder_.begin()) &&
                               std::equal(at + 1, peers.end(), tabOrder_.begin() + index);
    if (!othersInPlace) {
        applyTabOrder();
        return;
    }
    peer_->InsertInTabOrder(*AControl.Peer(), at == peers.begin() ? nullptr : *(at - 1),
                            at + 1 == peers.end() ? nullptr : *(at + 1));
    tabOrder_ = std::move(peers);
}

void TForm::InitializeFromDescription(const TFormBindingTable& ABindings) {
    const std::string name = ABindings.DescriptionName();
    const std::optional<std::string_view> text =
        host_ != nullptr ? host_->Platform().FindDescription(name) : std::nullopt;
    if (!text) ABindings.RaiseMissingDescription();
    LoadDescription(*this, ABindings, ReadDescription(name, *text));
    OnCreate(this);
}

}  // namespace framework
