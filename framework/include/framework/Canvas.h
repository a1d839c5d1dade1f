// SPDX-License-Identifier: MIT
// Drawing: the stroke brush, the canvas a scene is drawn on, and a bitmap
// that carries its own canvas.
#pragma once

#include <memory>

#include "framework/Types.h"

namespace framework {

class TCanvasPeer;
class TPlatform;

// How a line is stroked. A new brush is 1 unit thick with flat caps, mitred
// joins and no dash pattern.
class TStrokeBrush {
public:
    TStrokeBrush(TBrushKind AKind, TAlphaColor AColor) : Kind(AKind), Color(AColor) {}

    TBrushKind Kind;
    TAlphaColor Color;
    float Thickness = 1.0f;
    TStrokeCap Cap = TStrokeCap::Flat;
    TStrokeJoin Join = TStrokeJoin::Miter;
    TStrokeDash Dash = TStrokeDash::Solid;
};

// A surface to draw a scene on, in logical units. Drawing happens between
// BeginScene and EndScene; the platform rasterises it. Every rule of drawing
// is checked here, once, whatever the platform.
class TCanvas {
public:
    // Takes the platform's drawing surface.
    explicit TCanvas(std::unique_ptr<TCanvasPeer> APeer);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // Size in logical units.
    float Width() const;
    float Height() const;

    // Starts a scene. Returns false, and starts nothing, when the canvas is
    // less than 1 wide or high or the platform cannot draw now.
    bool BeginScene();
    // Ends the scene that BeginScene started; does nothing outside a scene.
    void EndScene();
    bool InScene() const { return sceneDepth_ > 0; }
    // Ends the scene however deeply it was begun: what a scene that an
    // exception left open needs. Never raises.
    void AbandonScene() noexcept;

    // Strokes a straight line from P1 to P2. Raises TCanvasError outside a
    // begun scene.
    void DrawLine(TPointF P1, TPointF P2, float AOpacity, const TStrokeBrush& ABrush);

    // The raster's size in device pixels.
    TSize PixelSize() const;
    // The unpremultiplied ARGB colour of the device pixel at (X, Y): what was
    // drawn. Raises TCanvasError for a pixel outside the raster.
    TAlphaColor Pixel(int X, int Y) const;

private:
    std::unique_ptr<TCanvasPeer> peer_;
    int sceneDepth_ = 0;
};

// An off-screen raster image with a canvas of its own; its pixels are its
// logical units.
class TBitmap {
public:
    // Makes a bitmap of AWidth x AHeight pixels on APlatform, cleared to
    // transparent. Raises TCanvasError for a negative size.
    TBitmap(TPlatform& APlatform, int AWidth, int AHeight);
    ~TBitmap();

    TCanvas& Canvas() { return canvas_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour of the pixel at (X, Y), unpremultiplied ARGB; see TCanvas::Pixel.
    TAlphaColor Pixel(int X, int Y) const { return canvas_.Pixel(X, Y); }

private:
    int width_;
    int height_;
    TCanvas canvas_;
};

}  // namespace framework
