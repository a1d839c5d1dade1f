// SPDX-License-Identifier: MIT
// A platform for the core's unit tests: windows and control views are plain
// records, the event loop runs a script the test gives it, and errors are
// collected.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform.h"
#include "ViewState.h"
#include "framework/Form.h"

namespace framework {
class TApplication;
}

namespace framework::test {

struct TDrawnLine {
    TPointF P1, P2;
    float Opacity;
    TAlphaColor Color;
    float Thickness;
};

// A canvas that records what is drawn on it.
class TRecordingCanvas : public TCanvasPeer {
public:
    TRecordingCanvas(float AWidth, float AHeight) : width_(AWidth), height_(AHeight) {}
    float Width() const override { return width_; }
    float Height() const override { return height_; }
    TSize PixelSize() const override { return {static_cast<int>(width_), static_cast<int>(height_)}; }
    bool BeginScene() override { return true; }
    void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) override {
        Lines.push_back({P1, P2, Opacity, Brush.Color, Brush.Thickness});
    }
    void EndScene() override { ++EndedScenes; }
    TAlphaColor Pixel(int, int) const override { return 0; }

    std::vector<TDrawnLine> Lines;
    int EndedScenes = 0;

private:
    float width_, height_;
};

class TTestPlatform;

// A form's window: it shows what it was told, as a real window's title,
// visibility and focus order would, and its scale can be changed as a move to
// another monitor would. Like a new top-level window, it starts hidden.
class TTestFormPeer : public TFormPeer {
public:
    TTestFormPeer(TTestPlatform& APlatform, TForm& AForm) : platform_(APlatform), form_(AForm) {}
    void SetCaption(std::string_view ACaption) override;
    void Show(bool Activate) override;
    void Hide() override { Visible = Active_ = false; }
    bool Active() const override { return Active_; }
    float Scale() const override { return ScaleValue; }
    std::unique_ptr<TCanvasPeer> CreateCanvas() override;
    void SetTabOrder(const std::vector<TControlPeer*>& Peers) override;
    void InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* Next) override;
    TSize WindowSize() const override { return {form_.ClientWidth + Frame.Width, form_.ClientHeight + Frame.Height}; }
    void MoveTo(int ALeft, int ATop) override { Place = {ALeft, ATop}; }

    std::string Caption;  // the window's title
    bool Visible = false;
    bool Active_ = false;  // where the keys go
    float ScaleValue = 1.0f;
    TSize Frame;                               // what the frame adds to the client area
    std::optional<std::pair<int, int>> Place;  // where MoveTo put the window
    std::vector<TControlPeer*> TabOrder;
    // The views the window was told to put in its order, counted one by one
    // as a backend puts them: the whole order counts each view again.
    int ViewsOrdered = 0;
    TControlPeer* Focus = nullptr;      // the view with the keyboard focus; none once it is freed
    TRecordingCanvas* Scene = nullptr;  // the canvas's peer, owned by the form's canvas

private:
    TTestPlatform& platform_;
    TForm& form_;
};

// A control's view, whatever the control's class: what it shows, and a way
// to type into it. Like a child view in a backend's window, it is shown with
// its window unless it is told to hide, and it knows the window it is in. It
// keeps every kind of state its control hands it, as the control's own view
// on a backend shows it.
class TTestControlPeer : public TControlPeer {
public:
    TTestControlPeer(TTestPlatform& APlatform, TControl& AControl, TFormPeer& AWindow)
        : Window(AWindow), platform_(APlatform), control_(AControl) {}
    ~TTestControlPeer() override;
    void SetBounds(const TRect& ABounds) override;
    void SetVisible(bool AVisible) override;
    void SetState(const TViewState& Kind, const TViewValue& Value) override;
    TViewValue State(const TViewState& Kind) const override;
    TRect ShownBounds() const override { return Bounds; }
    void SetFocus() override;
    bool HasFocus() const override { return static_cast<TTestFormPeer&>(Window).Focus == this; }
    // The focus stays with the window, as a toolkit leaves it.
    void ClearFocus() override { static_cast<TTestFormPeer&>(Window).Focus = nullptr; }
    // Types Text as a person would: the view reports the change, guarded as
    // a real backend's is.
    void Type(std::string_view AText);
    // The person changes the view's state of kind Kind to Value (ticks a
    // check box, picks a line), and the view reports Event, guarded as a real
    // backend's is.
    void Change(const TViewState& Kind, TViewValue Value, TViewEvent Event);

    TFormPeer& Window;
    TRect Bounds;
    bool Visible = true;

private:
    TTestPlatform& platform_;
    TControl& control_;
    std::map<const TViewState*, TViewValue> states_;
};

class TTestPlatform : public TPlatform {
public:
    // What RunLoop does before it returns; by default, nothing.
    std::function<void()> Loop;
    std::map<std::string, std::string, std::less<>> Descriptions;
    std::vector<std::string> Errors;
    bool QuitCalled = false;
    // Called with the name of each request a core makes of a window or a
    // view ("CreateControlPeer", "SetVisible", ...) before it is done: a
    // test raises from it to make that request fail.
    std::function<void(std::string_view Request)> Fault;
    int ViewsMade = 0;
    // The views freed while their window was shown: each would uncover, and
    // have repainted, what lay under it.
    int ViewsFreedInSight = 0;

    void Request(std::string_view Name) {
        if (Fault) Fault(Name);
    }

    std::vector<TRect> Screens;  // the monitors' work areas
    TSize WindowFrame;           // what a window's frame adds to its client area

    void RunLoop() override {
        QuitCalled = false;
        if (Loop) Loop();
    }
    void Quit() override { QuitCalled = true; }
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override {
        Request("CreateFormPeer");
        auto peer = std::make_unique<TTestFormPeer>(*this, Form);
        peer->Frame = WindowFrame;
        return peer;
    }
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl& Control, TFormPeer& Window) override {
        Request("CreateControlPeer");
        ++ViewsMade;
        return std::make_unique<TTestControlPeer>(*this, Control, Window);
    }
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override {
        return std::make_unique<TRecordingCanvas>(static_cast<float>(Width), static_cast<float>(Height));
    }
    void ShowError(std::string_view Message) noexcept override;
    std::optional<std::string_view> FindDescription(std::string_view Name) override {
        auto it = Descriptions.find(Name);
        if (it == Descriptions.end()) return std::nullopt;
        return it->second;
    }
    std::vector<TRect> WorkAreas() override { return Screens; }
};

// When not empty, CreatePlatform raises TPlatformError with this message,
// as a platform that cannot come up does.
inline std::string RefuseToStart;

// The test platform an initialised application runs on.
TTestPlatform& PlatformOf(const TApplication& AApplication);

// A host for forms made in a test, on a platform of the test's own.
class TTestHost : public TFormHost {
public:
    TTestPlatform Platform_;
    std::vector<TForm*> Closed;
    TPlatform& Platform() const override { return const_cast<TTestPlatform&>(Platform_); }
    void FormClosed(TForm& AForm) override { Closed.push_back(&AForm); }
    void FormDestroyed(TForm&) noexcept override {}
};

}  // namespace framework::test
