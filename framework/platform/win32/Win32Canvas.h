// SPDX-License-Identifier: MIT
// TWin32CanvasPeer and what it draws with, on Direct2D: the factories, the
// raster surface behind the form's scene and every bitmap canvas (a WIC
// bitmap drawn through a WIC bitmap render target), the canvas peer over it,
// and the render target that puts a surface on screen.
#pragma once

#include <d2d1.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string_view>

#include "Dpi.h"
#include "Platform.h"

namespace framework::win32 {

using Microsoft::WRL::ComPtr;

// Raises TPlatformError saying what failed when Result is a failure.
void checkResult(HRESULT Result, std::string_view What);

// The Direct2D and WIC factories of the process. d2d1.dll is loaded from the
// system folder when the first scene is drawn or bitmap made, not at start-up.
class TDirect2D {
public:
    // Raises TPlatformError when Direct2D or WIC is missing.
    TDirect2D();
    ID2D1Factory& Factory() const { return *factory_.Get(); }
    IWICImagingFactory& Imaging() const { return *imaging_.Get(); }

private:
    ComPtr<ID2D1Factory> factory_;
    ComPtr<IWICImagingFactory> imaging_;
};

// The Direct2D colour of an ARGB colour, straight (not premultiplied) alpha.
D2D1_COLOR_F toD2DColor(TAlphaColor Color);
// The Direct2D stroke that draws Brush: caps, join and dash, nothing else.
D2D1_STROKE_STYLE_PROPERTIES toStrokeStyle(const TStrokeBrush& Brush);

// A premultiplied BGRA image of whole device pixels; drawing is in logical
// units, scaled by Dpi. Drawing happens between BeginDraw and EndDraw.
class TRasterSurface {
public:
    // Raises TPlatformError when Direct2D refuses the surface.
    TRasterSurface(TDirect2D& D2D, int PixelWidth, int PixelHeight, UINT Dpi, TAlphaColor Background);

    int PixelWidth() const { return width_; }
    int PixelHeight() const { return height_; }
    UINT Dpi() const { return dpi_; }
    bool Drawing() const { return drawing_; }

    void BeginDraw();
    void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush);
    // Raises TPlatformError when Direct2D could not draw the scene.
    void EndDraw();
    // The unpremultiplied ARGB colour of the pixel at (X, Y), inside the image.
    TAlphaColor Pixel(int X, int Y);
    // Takes a new size and DPI, keeping what was drawn at its logical place.
    // While a scene is being drawn the change waits for its end.
    void Resize(int PixelWidth, int PixelHeight, UINT Dpi);

    IWICBitmap& Bitmap() const { return *bitmap_.Get(); }

private:
    void remake();

    TDirect2D& d2d_;
    int width_;
    int height_;
    UINT dpi_;
    UINT bitmapDpi_ = BaseDpi;  // the DPI bitmap_ was made at
    D2D1_COLOR_F background_;
    bool drawing_ = false;
    bool resizePending_ = false;
    ComPtr<IWICBitmap> bitmap_;
    ComPtr<ID2D1RenderTarget> target_;
};

// A canvas peer over a raster surface it shares with whoever shows it;
// AfterScene runs when a scene has ended (the form repaints its window).
class TWin32CanvasPeer final : public TCanvasPeer {
public:
    TWin32CanvasPeer(std::shared_ptr<TRasterSurface> ASurface, std::function<void()> AAfterScene = {});

    float Width() const override;
    float Height() const override;
    TSize PixelSize() const override;
    bool BeginScene() override;
    void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) override;
    void EndScene() override;
    TAlphaColor Pixel(int X, int Y) const override;

private:
    std::shared_ptr<TRasterSurface> surface_;
    std::function<void()> afterScene_;
};

// Puts a raster surface on a window's client area, pixel for pixel over the
// window's background, in WM_PAINT, through a Direct2D render target bound to
// the paint's device context. (A window render target would put a swap chain
// on the window; under Wine that deadlocks when the window's children move
// while it is resized.) The target is made on first use and remade when the
// device is lost.
class TWindowPresenter {
public:
    explicit TWindowPresenter(TDirect2D& D2D) : d2d_(D2D) {}
    // Draws Surface over Background on Paint, the device context of the
    // client area Client. Raises TPlatformError.
    void Present(HDC Paint, const RECT& Client, const TRasterSurface& Surface, TAlphaColor Background);

private:
    TDirect2D& d2d_;
    ComPtr<ID2D1DCRenderTarget> target_;
};

}  // namespace framework::win32
