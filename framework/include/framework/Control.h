// SPDX-License-Identifier: MIT
// TControl, the base of everything a form displays, and TControlParent, what
// controls are displayed in. A control is a model: its state lives here, and a
// native peer is made for it only while it is shown inside a shown form.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "framework/Component.h"
#include "framework/Properties.h"
#include "framework/Types.h"

namespace framework {

class TCanvas;
class TControl;
class TControlPeer;
class TFormPeer;
class TPlatform;
// What the person did in a control's view; its rows are in the seam
// (ViewEvent.h), which the views report through.
enum class TViewEvent : int;
// A kind of state a control hands its view (ViewState.h); a control declares
// its own kinds as static members, beside its Class.
struct TViewState;

// How the keyboard focus treats a control.
enum class TFocusKind {
    None,      // never takes it (a static text)
    TabStop,   // Tab moves it here and on
    TakesTab,  // Tab moves it here and then types in it; Ctrl+Tab moves on (a multi-line text)
};

// The largest logical coordinate or size a description may give a form or a
// control: more than any screen, and small enough that a window's pixels at
// twice the scale stay within what X11 and Win32 take, and its back buffer
// can be allocated.
inline constexpr double MaxLogicalExtent = 8192;

// A control's size in logical units. PlatformDefault is read from a
// description and kept; the stored Width and Height always hold.
struct TControlSize {
    float Width = 50.0f;
    float Height = 50.0f;
    bool PlatformDefault = false;
};

struct TSizeF {
    float Width = 0.0f;
    float Height = 0.0f;
};

// What controls are displayed in (a form). Parenthood does not own: a
// parent freed first leaves its remaining controls without a parent.
class TControlParent {
public:
    TControlParent() = default;
    TControlParent(const TControlParent&) = delete;
    TControlParent& operator=(const TControlParent&) = delete;

    // The controls displayed here, in the order they were given this parent.
    std::size_t ControlCount() const { return controls_.size(); }
    TControl* Controls(std::size_t Index) const { return controls_.at(Index); }
    // The controls in the order the keyboard focus visits them: by TabOrder,
    // those without one (-1) last, ties in the order above.
    std::vector<TControl*> TabOrderedControls() const;

    // The canvas of the scene that displays these controls, or null.
    virtual TCanvas* SceneCanvas() const = 0;

protected:
    ~TControlParent();
    // Shows AControl, just given this parent, the way the others are shown.
    // When it raises, SetParent takes the control back to where it was.
    virtual void ShowControl(TControl& /*AControl*/) {}

private:
    friend class TControl;
    std::vector<TControl*> controls_;  // not owned
};

// Base of the visible controls. A new control stands at (0, 0), 50 x 50,
// visible, without a parent.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    static const TClassInfo Class;
    const TClassInfo& ClassInfo() const override { return Class; }

    TPointF Position;  // offset within the parent's client area
    TControlSize Size;
    int TabOrder = -1;  // -1: after the controls that have one

    // Width and height in logical units; descendants may compute them.
    virtual float GetWidth() const { return Size.Width; }
    virtual float GetHeight() const { return Size.Height; }
    float Width() const { return GetWidth(); }
    float Height() const { return GetHeight(); }

    bool Visible() const { return visible_; }
    void SetVisible(bool AVisible);

    TControlParent* Parent() const { return parent_; }
    // Displays the control in AParent (or nowhere, for null). Taking it from
    // a parent makes no view; when it cannot be shown in AParent, raises and
    // leaves it where it was, as it was.
    void SetParent(TControlParent* AParent);

    // The canvas of the scene that holds the control, or null without one.
    TCanvas* Canvas() const;

    // The native view while the control is shown in a shown form, else null.
    TControlPeer* Peer() const { return peer_.get(); }
    // Makes the native view inside a shown form's window; the form calls it.
    // Raises TPlatformError.
    void CreatePeer(TPlatform& APlatform, TFormPeer& AFormPeer);
    // Drops the native view, keeping its state in the model. A failure to
    // take back the view's state goes to the platform's exception handler.
    void DestroyPeer() noexcept;
    // Places the native view from Position and Size at its window's scale.
    // Call after changing the geometry of a shown control.
    void UpdatePeerBounds();

    // Whether and how the keyboard focus visits the control; a control that
    // can take it is a tab stop on every backend.
    virtual TFocusKind FocusKind() const { return TFocusKind::None; }

protected:
    // The person did AEvent in the view: the control decides what follows
    // (which of its events fires). Reached only through ReportViewEvent.
    virtual void PeerEvent(TViewEvent /*AEvent*/) {}
    friend void ReportViewEvent(TPlatform& APlatform, TControl& AControl, TViewEvent AEvent) noexcept;
    // Hands the model's state to a new view (a memo's text).
    virtual void PeerCreated(TControlPeer& /*APeer*/) {}
    // Takes back what the view holds before it goes.
    virtual void PeerDestroying(TControlPeer& /*APeer*/) {}

private:
    friend class TControlParent;
    // Takes back the view's state before the view goes.
    void takeBackFromPeer() noexcept;
    // Leaves the parent, dropping the view.
    void unparent() noexcept;
    // Before the view is hidden or goes: when it has its window's focus, the
    // focus moves on to the next control in tab order that can take it, or
    // to no control when none can.
    void passFocusOn() noexcept;

    TControlParent* parent_ = nullptr;
    bool visible_ = true;
    TPlatform* platform_ = nullptr;  // the platform the peer is made on; not owned
    TFormPeer* formPeer_ = nullptr;  // the window the peer is in; not owned
    std::unique_ptr<TControlPeer> peer_;
};

}  // namespace framework
