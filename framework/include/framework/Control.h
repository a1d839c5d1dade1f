// TControl, the base of everything a form displays, and TControlParent, what
// controls are displayed in. A control is a model: its state lives here, and a
// native peer is made for it only while it is shown inside a shown form.
#pragma once

#include <cstddef>
#include <vector>

#include "framework/Component.h"
#include "framework/Properties.h"
#include "framework/Types.h"

namespace framework {

class TCanvas;
class TControl;
class TFormPeer;

// The largest logical coordinate or size a description may give a form or a
// control: more than any screen, and small enough that a window's pixels at
// twice the scale stay within what X11 and Win32 take, and its back buffer
// can be allocated.
inline constexpr double MaxLogicalExtent = 8192;

// A control's size in logical units. PlatformDefault asks the platform to
// choose the size; the stored Width and Height hold when it is false.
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

    std::size_t ControlCount() const { return controls_.size(); }
    TControl* Controls(std::size_t Index) const { return controls_.at(Index); }

    // The canvas of the scene that displays these controls, or null.
    virtual TCanvas* SceneCanvas() const = 0;

protected:
    ~TControlParent();

private:
    friend class TControl;
    std::vector<TControl*> controls_;  // not owned
};

// Base of the visible controls. A new control stands at (0, 0), 50 x 50,
// without a parent.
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

    TControlParent* Parent() const { return parent_; }
    // Displays the control in AParent (or nowhere, for null).
    void SetParent(TControlParent* AParent);

    // The canvas the control is being painted on right now, or null.
    TCanvas* TempCanvas() const { return tempCanvas_; }
    void SetTempCanvas(TCanvas* ACanvas) { tempCanvas_ = ACanvas; }
    // The canvas to draw on: the temporary paint canvas if there is one,
    // else the canvas of the scene that holds the control, else null.
    TCanvas* Canvas() const;

    // Makes the native peer inside a shown form's window; the form calls it.
    virtual void CreatePeer(TFormPeer& AFormPeer);
    // Drops the native peer, keeping its state in the model.
    virtual void DestroyPeer();
    // Re-lays the native peer from the model (after a change of DPI).
    virtual void UpdatePeerBounds();

private:
    friend class TControlParent;
    TControlParent* parent_ = nullptr;
    TCanvas* tempCanvas_ = nullptr;
};

}  // namespace framework
