// SPDX-License-Identifier: MIT
// TForm, a top-level window built from a form description, and the tables
// by which a form class binds its fields and handlers to the description.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Canvas.h"
#include "framework/Control.h"

namespace framework {

class TForm;
class TFormPeer;
class TPlatform;

// The device a form was laid out for.
struct TFormFactor {
    int Width = 320;
    int Height = 480;
    TDeviceKinds Devices{TDeviceKind::Desktop};
};

// One name a form description may refer to: a field that is bound to the
// component of that name, a handler that an event is bound to, or a class of
// the program's own that the description may create.
struct TFormBinding {
    std::string Name;
    // Field: the class the component must be, and the store into the field.
    // Class: the class (and no Name: its own is the class's).
    const TClassInfo* FieldClass = nullptr;
    std::function<bool(TObject& Form, TComponent* Component)> BindField;
    // Handler: makes the event that calls the handler on this form.
    std::function<TNotifyEvent(TObject& Form)> MakeHandler;
    // Class: makes a component of it, owned by AOwner.
    TComponent* (*Create)(TComponent* AOwner) = nullptr;
};

// A binding of form class F: what Field and Handler make, so that a table of
// F takes no binding of another form's members.
template <class F>
struct TFormBindingOf {
    TFormBinding Binding;
};

// What a form class's description may refer to by name, and the class name
// the description's root object must carry.
class TFormBindingTable {
public:
    TFormBindingTable(std::string_view AClassName, std::vector<TFormBinding> ABindings)
        : ClassName(AClassName), Bindings(std::move(ABindings)) {}

    std::string_view ClassName;
    std::vector<TFormBinding> Bindings;

    const TFormBinding* Find(std::string_view AName) const;
    // The name the class's form description is carried under: its class
    // name in upper case ("TFORM1").
    std::string DescriptionName() const;
    // Raises the error start-up gives when that description is not in the
    // executable.
    [[noreturn]] void RaiseMissingDescription() const;
};

// The bindings of form class F: every row names a member of F.
template <class F>
class FormBindings : public TFormBindingTable {
public:
    FormBindings(std::string_view AClassName, std::initializer_list<TFormBindingOf<F>> ABindings)
        : TFormBindingTable(AClassName, unwrap(ABindings)) {}

private:
    static std::vector<TFormBinding> unwrap(std::initializer_list<TFormBindingOf<F>> Rows) {
        std::vector<TFormBinding> bindings;
        for (const TFormBindingOf<F>& row : Rows) bindings.push_back(row.Binding);
        return bindings;
    }
};

// Binds the field Member of form class F to the component named AName.
template <class F, class T>
TFormBindingOf<F> Field(std::string AName, T* F::*Member) {
    return {{std::move(AName), &T::Class,
             [Member](TObject& form, TComponent* component) {
                 auto* typed = dynamic_cast<T*>(component);
                 if (typed == nullptr) return false;
                 static_cast<F&>(form).*Member = typed;
                 return true;
             },
             nullptr}};
}

// Makes the handler Method of form class F available under AName.
template <class F>
TFormBindingOf<F> Handler(std::string AName, void (F::*Method)(TObject* Sender)) {
    std::string name = AName;
    return {{std::move(AName), nullptr, nullptr, [Method, name](TObject& form) {
                 auto* typed = &static_cast<F&>(form);
                 return TNotifyEvent{name, [typed, Method](TObject* Sender) { (typed->*Method)(Sender); }};
             }}};
}

// Lets form class F's description create components of T, a class of the
// program's own, by T's class name, as it creates the framework's classes.
// The class's name is read when a description is loaded, not here: a static
// table of bindings may be made before the class's own table is.
template <class F, class T>
TFormBindingOf<F> OwnClass() {
    return {
        {std::string(), &T::Class, nullptr, nullptr, [](TComponent* AOwner) -> TComponent* { return new T(AOwner); }}};
}

// What a form asks of the one that made it (the application): the platform
// its window is made on, and what follows when it closes or is freed.
class TFormHost {
public:
    virtual ~TFormHost() = default;
    // The platform of the form's window. Raises TPlatformError without one.
    virtual TPlatform& Platform() const = 0;
    // The form was closed (the main form's closing ends the application).
    virtual void FormClosed(TForm& AForm) = 0;
    // The form is being freed: forget it.
    virtual void FormDestroyed(TForm& AForm) noexcept = 0;
};

// The farthest a window's place may lie from the primary monitor's origin,
// logical units, either way: what a virtual screen can hold, whose
// coordinates Windows' messages carry as 16-bit numbers.
inline constexpr int MaxScreenCoordinate = 32767;

// A top-level window. Its layout comes from the form description named
// after its class in upper case ("TFORM1"); see NewForm. A form without a
// host can be laid out but not shown.
class TForm : public TComponent, public TControlParent {
public:
    explicit TForm(TComponent* AOwner, TFormHost* AHost = nullptr);
    ~TForm() override;

    static const TClassInfo Class;
    const TClassInfo& ClassInfo() const override { return Class; }

    int Left = 0;  // screen position of the window, logical units
    int Top = 0;
    int ClientWidth = 640;
    int ClientHeight = 480;
    TFormPosition Position = TFormPosition::ScreenCenter;
    TFormFactor FormFactor;
    int DesignerMasterStyle = 0;  // read and kept; nothing uses it at run time
    TNotifyEvent OnCreate;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string ACaption);

    // Makes the native window and the views of its controls, in their tab
    // order, and shows it. Raises TPlatformError when there is no platform
    // to show it on; when anything fails, the form is left as it was.
    void Show();
    // Shows the form as Show does, but leaves the keyboard focus with the
    // window that has it, another program's too.
    void ShowWithoutActivating();
    // Whether the form's window is shown and active: the person's keys go to it.
    bool Active() const;
    // Hides the window and tells the host, whose main form's closing ends
    // the application.
    void Close();
    bool Visible() const { return peer_ != nullptr && visible_; }

    // The canvas of the form's scene while it is shown, else null.
    TCanvas* Canvas() const { return canvas_.get(); }
    TCanvas* SceneCanvas() const override { return Canvas(); }
    TFormPeer* Peer() const { return peer_.get(); }

    // Called by the peer when the person closes the window.
    void PeerCloseRequested();
    // Called by the peer when the window's DPI changed: re-lays the controls.
    void PeerScaleChanged();
    // Called by the peer when the window's frame is known or changed size
    // after it was placed: a designed form's window that the frame now puts
    // out of reach is moved once more, as little as it needs.
    void PeerFrameChanged();

    // Applies the description named after the form's class to this newly
    // constructed form, then fires OnCreate. NewForm calls it.
    void InitializeFromDescription(const TFormBindingTable& ABindings);

protected:
    void ShowControl(TControl& AControl) override;

private:
    void applyTabOrder();
    void show(bool Activate);
    void hideForGood() noexcept;
    void dropFocus() noexcept;
    void placeInReach(TFormPeer& APeer);
    void placeInTabOrder(TControl& AControl);

    TFormHost* host_;
    std::string caption_;
    std::unique_ptr<TFormPeer> peer_;
    std::unique_ptr<TCanvas> canvas_;
    std::vector<TControlPeer*> tabOrder_;  // the order the window was last given; not owned
    bool visible_ = false;
    // Where the window's top-left corner, frame included, was put last.
    int placedLeft_ = 0;
    int placedTop_ = 0;
};

// Constructs a form of class F owned by AOwner and hosted by AHost, applies
// its description and fires OnCreate. When any step raises, the partly built
// form is freed and the error goes on.
template <class F>
F* NewForm(TComponent* AOwner, TFormHost& AHost) {
    std::unique_ptr<F> form(new F(AOwner, &AHost));  // freed, and so unlinked from AOwner, on failure
    form->InitializeFromDescription(F::Bindings);
    return form.release();  // owned by AOwner from here on
}

}  // namespace framework
