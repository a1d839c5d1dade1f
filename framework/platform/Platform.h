// The seam between the framework's core and a toolkit: the few operations
// the core asks of a platform. Each backend implements them in its own folder
// (qt/, win32/); the core includes no toolkit header.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/Canvas.h"
#include "framework/Types.h"

namespace framework {

class TForm;
class TMemo;

// A raster surface a canvas draws on. Sizes are logical units; the peer
// maps them to device pixels.
class TCanvasPeer {
public:
    virtual ~TCanvasPeer() = default;
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    // Prepares to draw; false when the surface cannot be drawn on now.
    virtual bool BeginScene() = 0;
    virtual void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) = 0;
    // Finishes drawing and shows the result where the surface is on screen.
    virtual void EndScene() = 0;
    // The unpremultiplied ARGB colour of a device pixel of the raster.
    virtual TAlphaColor Pixel(int X, int Y) const = 0;
};

// A native top-level window, the view of a TForm. It calls back
// TForm::PeerCloseRequested and TForm::PeerScaleChanged, catching every
// exception and handing it to Application.
class TFormPeer {
public:
    virtual ~TFormPeer() = default;
    virtual void SetCaption(std::string_view Caption) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Device pixels per logical unit.
    virtual float Scale() const = 0;
    // The surface of the form's scene: the window's back buffer.
    virtual std::unique_ptr<TCanvasPeer> CreateCanvas() = 0;
};

// A native multi-line edit control inside a form's window, the view of a
// TMemo. It calls back TMemo::PeerTextChanged.
class TMemoPeer {
public:
    virtual ~TMemoPeer() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view Text) = 0;
    // Places the control from the memo's Position and Size (logical units).
    virtual void UpdateBounds() = 0;
};

class TPlatform {
public:
    virtual ~TPlatform() = default;
    // Handles messages until Quit is called.
    virtual void RunLoop() = 0;
    virtual void Quit() = 0;
    virtual std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) = 0;
    virtual std::unique_ptr<TMemoPeer> CreateMemoPeer(TMemo& Memo, TFormPeer& Parent) = 0;
    // A raster canvas of Width x Height device pixels, cleared to transparent.
    virtual std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) = 0;
    // Tells the person about an error (stderr, a message box).
    virtual void ShowError(std::string_view Message) = 0;
    // The form description carried in the executable under Name, if any.
    virtual std::optional<std::string_view> FindDescription(std::string_view Name) = 0;
};

// Implemented by the backend linked into the executable.
std::unique_ptr<TPlatform> CreatePlatform();

}  // namespace framework
