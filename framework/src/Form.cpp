#include "framework/Form.h"

#include <cctype>

#include "framework/Application.h"
#include "framework/Description.h"
#include "platform/Platform.h"

namespace framework {

const TFormBinding* TFormBindingTable::Find(std::string_view AName) const {
    for (const TFormBinding& b : Bindings)
        if (b.Name == AName) return &b;
    return nullptr;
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

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm() {
    // Free the owned controls while the form is whole: they unlink from it.
    DestroyComponents();
    // Controls owned elsewhere but shown here lose their peers before the window goes.
    for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->DestroyPeer();
    canvas_.reset();
    peer_.reset();
    Application->FormDestroyed(this);
}

void TForm::SetCaption(std::string ACaption) {
    caption_ = std::move(ACaption);
    if (peer_) peer_->SetCaption(caption_);
}

void TForm::Show() {
    if (!peer_) {
        auto peer = Application->Platform().CreateFormPeer(*this);
        peer->SetCaption(caption_);
        canvas_ = std::make_unique<TCanvas>(peer->CreateCanvas());
        peer_ = std::move(peer);
        for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->CreatePeer(*peer_);
    }
    peer_->Show();
    visible_ = true;
}

void TForm::Close() {
    if (peer_) peer_->Hide();
    visible_ = false;
    if (Application->MainForm() == this) Application->Terminate();
}

void TForm::PeerCloseRequested() { Close(); }

void TForm::PeerScaleChanged() {
    for (std::size_t i = 0; i < ControlCount(); ++i) Controls(i)->UpdatePeerBounds();
}

void TForm::InitializeFromDescription(const TFormBindingTable& ABindings) {
    std::string name(ABindings.ClassName);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::optional<std::string_view> text = Application->Platform().FindDescription(name);
    if (!text)
        throw TError("the form description " + name + " of class " + std::string(ABindings.ClassName) +
                     " is not in the executable");
    LoadDescription(*this, ABindings, ReadDescription(name, *text));
    OnCreate(this);
}

}  // namespace framework
