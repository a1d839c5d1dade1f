// SPDX-License-Identifier: MIT
// The seam between the framework's core and a toolkit: the few operations
// the core asks of a platform. Each backend implements them in its own folder
// (platform/qt/, platform/win32/); the core includes no toolkit header, and
// no backend decides behaviour: it shows what the core tells it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Canvas.h"
#include "framework/Control.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Types.h"

namespace framework {

class TControl;
class TForm;
class TObject;
struct TViewState;
class TViewValue;

// A raster surface a canvas draws on. Sizes are logical units; the peer maps
// them to device pixels. TCanvas checks every call before it gets here.
class TCanvasPeer {
public:
    virtual ~TCanvasPeer() = default;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    // The raster's size in device pixels.
    virtual TSize PixelSize() const = 0;
    // Prepares to draw; false when the surface cannot be drawn on now.
    virtual bool BeginScene() = 0;
    virtual void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) = 0;
    // Finishes drawing and shows the result where the surface is on screen.
    virtual void EndScene() = 0;
    // The unpremultiplied ARGB colour of a device pixel inside PixelSize().
    virtual TAlphaColor Pixel(int X, int Y) const = 0;
};

// The native view of one control inside its form's window: the same base for
// every kind of control. The control owns its peer and drives it; the peer
// tells the core what the person did through ReportViewEvent, and hands it the
// keys that move the focus through FocusKeyPressed. What it shows beyond its
// place goes through one pair of calls, State and SetState, whose kinds and
// values are in ViewState.h.
class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // Places the view: its rectangle in device pixels of the window's client area.
    virtual void SetBounds(const TRect& Bounds) = 0;
    virtual void SetVisible(bool Visible) = 0;
    // Shows Value as the view's state of kind Kind; reports no change back
    // to the control. A view that does not show Kind ignores it.
    virtual void SetState(const TViewState& Kind, const TViewValue& Value);
    // The view's state of kind Kind, as the person may have changed it; no
    // value when the view does not show Kind.
    virtual TViewValue State(const TViewState& Kind) const;
    // The view's TextState, empty when it holds none, and SetState of it.
    std::string Text() const;
    void SetText(std::string_view AText);
    // Where the toolkit shows the view, in device pixels of the client area.
    virtual TRect ShownBounds() const = 0;
    // Gives the view the keyboard focus.
    virtual void SetFocus() = 0;
    // Whether the view has its window's keyboard focus: holds it while the
    // window is active, or gets it back when the window is next activated.
    virtual bool HasFocus() const = 0;
    // Takes the keyboard focus from the view and leaves it with the window
    // itself, in no view; when the window is next activated, no view has it.
    virtual void ClearFocus() = 0;
};

// A native top-level window, the view of a TForm. It calls back
// TForm::PeerCloseRequested and TForm::PeerScaleChanged through CallGuarded.
class TFormPeer {
public:
    virtual ~TFormPeer() = default;
    virtual void SetCaption(std::string_view Caption) = 0;
    // Shows the window; unless Activate, the keyboard focus stays with the
    // window that has it, another program's too.
    virtual void Show(bool Activate) = 0;
    virtual void Hide() = 0;
    // Whether the window is the active one, where the person's keys go.
    virtual bool Active() const = 0;
    // Device pixels per logical unit where the window stands now.
    virtual float Scale() const = 0;
    // The surface of the form's scene: the window's back buffer.
    virtual std::unique_ptr<TCanvasPeer> CreateCanvas() = 0;
    // Makes the keyboard focus visit Peers in this order, and only them.
    virtual void SetTabOrder(const std::vector<TControlPeer*>& Peers) = 0;
    // Puts Peer, a view new in the window, in the keyboard focus order
    // between Previous and Next (null when it comes first or last), the
    // other views keeping their places.
    virtual void InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* Next) = 0;
    // The window's whole size, frame included, in logical units.
    virtual TSize WindowSize() const = 0;
    // Puts the window's top-left corner, frame included, at (Left, Top):
    // logical units of the screen.
    virtual void MoveTo(int Left, int Top) = 0;
};

class TPlatform {
public:
    virtual ~TPlatform() = default;
    // Handles messages until Quit is called; a Quit before it makes it return at once.
    virtual void RunLoop() = 0;
    virtual void Quit() = 0;
    // The form's window, hidden; a form of Position Designed has it at its
    // Left and Top, in logical units of the screen.
    virtual std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) = 0;
    // Makes the native view of Control inside Parent's window, chosen by the
    // control's class (or its nearest base the backend has a view for).
    // Raises TPlatformError when the backend has none.
    virtual std::unique_ptr<TControlPeer> CreateControlPeer(TControl& Control, TFormPeer& Parent) = 0;
    // A raster canvas of Width x Height device pixels, cleared to transparent.
    virtual std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) = 0;
    // Tells the person about an error (stderr, a message box). Never raises.
    virtual void ShowError(std::string_view Message) noexcept = 0;
    // The form description carried in the executable under Name, if any.
    virtual std::optional<std::string_view> FindDescription(std::string_view Name) = 0;
    // The work area of each monitor, the part of its screen windows may use
    // (without task bars and panels), in logical units. Raises
    // TPlatformError when the toolkit cannot tell.
    virtual std::vector<TRect> WorkAreas() = 0;

    // Where an exception raised by code the toolkit called goes: the
    // application's handler. Without one, the message is shown.
    void SetExceptionHandler(std::function<void(TObject* Sender)> Handler) { exceptionHandler_ = std::move(Handler); }
    // Hands the exception being handled to that handler. Call only inside a
    // catch block; never raises.
    void ReportException(TObject* Sender) noexcept;

private:
    std::function<void(TObject* Sender)> exceptionHandler_;
};

// The keys that move the keyboard focus from one control to the next.
enum class TFocusKey { Tab, ShiftTab, CtrlTab, CtrlShiftTab };

// The focus key that Tab is with Shift and Ctrl held as given.
inline TFocusKey FocusKeyFor(bool Shift, bool Ctrl) {
    if (Ctrl) return Shift ? TFocusKey::CtrlShiftTab : TFocusKey::CtrlTab;
    return Shift ? TFocusKey::ShiftTab : TFocusKey::Tab;
}

// The control the keyboard focus goes to when the person presses Key in From:
// the next control (the previous one, with Shift) in its parent's tab order
// that takes the focus and is visible and shown, wrapping around; From itself
// when there is no other; null when the key is From's own (Tab and Shift+Tab
// in a control that types tabs) and the view keeps it.
TControl* FocusTarget(TControl& From, TFocusKey Key);

// The person pressed Key in AControl's view: moves the focus where
// FocusTarget says, through CallGuarded. True when the key was used here and
// the view must not see it. Never raises.
bool FocusKeyPressed(TPlatform& APlatform, TControl& AControl, TFocusKey Key) noexcept;

// A control's text is shown as it is written: an '&' is an ampersand, never
// a keyboard accelerator's marker. For a native view that takes '&' as one
// (a button's caption on either toolkit), the text it is given has each '&'
// doubled, which both toolkits show as one; and the text read back from it,
// each "&&" halved.
std::string AmpersandsDoubled(std::string_view Text);
std::string AmpersandsHalved(std::string_view Text);

// How many canvases are in a scene now.
std::size_t OpenSceneCount() noexcept;
// Abandons the scenes begun after OpenSceneCount() returned Mark.
void AbandonScenesSince(std::size_t Mark) noexcept;

// Where a window whose rectangle, frame included, is Window stands on
// monitors with these WorkAreas, all in logical units: where it is when it
// lies wholly inside one of them; otherwise moved, as little as it needs,
// into the work area of the nearest monitor (the one it overlaps most, or
// else the closest), its top-left corner, where the caption is, kept inside
// when the window is larger than the area. With no work area, where it is.
TRect ReachableWindowRect(const TRect& Window, const std::vector<TRect>& WorkAreas);

// The one way a backend runs framework or program code from a toolkit
// callback (an event override, a slot, a window procedure): an exception
// stops here and goes to the platform's handler, never across the toolkit's
// frames, which are not built to be unwound. Returns whether Work finished.
// A scene that Work began and the exception left open is ended first, so
// that the next scene on that canvas works.
template <class F>
bool CallGuarded(TPlatform& Platform, TObject* Sender, F&& Work) noexcept {
    const std::size_t scenes = OpenSceneCount();
    try {
        std::forward<F>(Work)();
        return true;
    } catch (...) {
        AbandonScenesSince(scenes);
        Platform.ReportException(Sender);
        return false;
    }
}

// A host that only hands its forms a platform, for forms made outside an
// application (the benchmarks, the fuzzer): closing or freeing one changes
// nothing else.
class TPlatformFormHost final : public TFormHost {
public:
    explicit TPlatformFormHost(TPlatform& APlatform) : platform_(APlatform) {}
    TPlatform& Platform() const override { return platform_; }
    void FormClosed(TForm&) override {}
    void FormDestroyed(TForm&) noexcept override {}

private:
    TPlatform& platform_;
};

// One row of a backend's table of native views: the class whose controls the
// view shows, and how to make it. A control gets the view of its own class or,
// failing that, of its nearest base.
template <class Make>
struct TViewClass {
    std::string_view ClassName;
    Make Create;
};

// The row of Views for Control. Raises TPlatformError, naming Backend, when
// neither its class nor a base has one.
template <class Make, std::size_t N>
const TViewClass<Make>& FindViewClass(const TViewClass<Make> (&Views)[N], const TControl& Control,
                                      std::string_view Backend) {
    for (const TClassInfo* c = &Control.ClassInfo(); c != nullptr; c = c->Base)
        for (const TViewClass<Make>& row : Views)
            if (row.ClassName == c->Name) return row;
    throw TPlatformError("the " + std::string(Backend) + " backend has no native view for '" + Control.Name() + "' (" +
                         std::string(Control.ClassName()) + ") or any of its base classes");
}

// Implemented by the backend linked into the executable (or by a test's own
// platform): the platform TApplication::Initialize brings up.
std::unique_ptr<TPlatform> CreatePlatform();

// Implemented by the backend too: tells the person about an error when no
// platform is up (it could not come up, or it is gone), in the way that
// needs none: on stderr after the program's name, and where that is not
// seen, in a message box. Never raises.
void ShowErrorWithoutPlatform(std::string_view Message) noexcept;

// How the message starts when the platform cannot come up.
inline constexpr std::string_view StartFailure = "cannot open a window: ";

}  // namespace framework
