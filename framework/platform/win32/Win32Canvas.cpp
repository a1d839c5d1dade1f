// SPDX-License-Identifier: MIT
#include "Win32Canvas.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <string>
#include <utility>

#include "Dpi.h"
#include "FaultInjection.h"
#include "SystemLibraries.h"
#include "framework/Errors.h"

namespace framework::win32 {
namespace {

// Draws scenes off screen with Direct2D and copies them to a window. The canvas peer passes its
// calls to a TRasterSurface, which draws into a WIC bitmap through a render target;
// TWindowPresenter copies that bitmap to a device context. Lines may be drawn only between
// BeginDraw and EndDraw, and a resize asked for in between waits for EndDraw. An HRESULT that
// fails checkResult raises TPlatformError, while a target lost during a scene or a window's
// painting is replaced.
const D2D1_PIXEL_FORMAT PremultipliedBgra =
    D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED);

D2D1_CAP_STYLE toCapStyle(TStrokeCap Cap) {
    switch (Cap) {
        case TStrokeCap::Flat:
            return D2D1_CAP_STYLE_FLAT;
        case TStrokeCap::Round:
            return D2D1_CAP_STYLE_ROUND;
    }
    // Reached only by a value outside the enumeration; without a default label the compiler can
    // still warn of an enumerator left out above.
    return D2D1_CAP_STYLE_FLAT;
}

D2D1_LINE_JOIN toLineJoin(TStrokeJoin Join) {
    switch (Join) {
        case TStrokeJoin::Miter:
            return D2D1_LINE_JOIN_MITER;
        case TStrokeJoin::Round:
            return D2D1_LINE_JOIN_ROUND;
        case TStrokeJoin::Bevel:
            return D2D1_LINE_JOIN_BEVEL;
    }
    return D2D1_LINE_JOIN_MITER;
}

D2D1_DASH_STYLE toDashStyle(TStrokeDash Dash) {
    switch (Dash) {
        case TStrokeDash::Solid:
            return D2D1_DASH_STYLE_SOLID;
        case TStrokeDash::Dash:
            return D2D1_DASH_STYLE_DASH;
        case TStrokeDash::Dot:
            return D2D1_DASH_STYLE_DOT;
        case TStrokeDash::DashDot:
            return D2D1_DASH_STYLE_DASH_DOT;
    }
    return D2D1_DASH_STYLE_SOLID;
}

std::string sizeText(int Width, int Height) { return std::to_string(Width) + " x " + std::to_string(Height); }

}  // namespace

// Lets through every success code, S_FALSE included. What lands in the middle of "Direct2D: ...
// failed", so callers word it as an action; WIC's failures get the same prefix.
void checkResult(HRESULT Result, std::string_view What) {
    if (SUCCEEDED(Result)) return;
    throw TPlatformError("Direct2D: " + std::string(What) + " failed (HRESULT 0x" +
                         HexText(static_cast<unsigned long>(Result), 8) + ")");
}

TDirect2D::TDirect2D() {
    // Kept loaded for the life of the process: the factory's code lives in it.
    const HMODULE d2d1 = loadSystemLibrary(L"d2d1.dll");
    using TCreateFactory = HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
    const auto createFactory = systemFunction<TCreateFactory>(d2d1, "D2D1CreateFactory");
    // systemFunction gives null for a missing module too, so this one test covers both the DLL and
    // its export.
    if (createFactory == nullptr)
        throw TPlatformError(
            "Direct2D: d2d1.dll was not found in the system folder; drawing needs Windows 7, or Vista with its "
            "Platform Update");
    // Where RequestRefused answers true, the real call is skipped and E_OUTOFMEMORY takes the same
    // error path; the other requests below follow this pattern. A single-threaded factory does no
    // locking, so it and what it makes must not be used from two threads at once.
    checkResult(RequestRefused("D2D1CreateFactory")
                    ? E_OUTOFMEMORY
                    : createFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                    reinterpret_cast<void**>(factory_.GetAddressOf())),
                "making the factory");
    // COM must already be initialised on this thread, or the call fails.
    checkResult(RequestRefused("CoCreateInstance(WICImagingFactory)")
                    ? E_OUTOFMEMORY
                    : CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&imaging_)),
                "making the WIC imaging factory");
}

// Unpacks 0xAARRGGBB into channels from 0 to 1: 0x80FF0000 gives red 1, green and blue 0, alpha
// 128/255, about 0.5. The alpha stays straight; Direct2D premultiplies when it paints.
D2D1_COLOR_F toD2DColor(TAlphaColor Color) {
    const auto channel = [Color](int Shift) { return static_cast<float>((Color >> Shift) & 0xFFu) / 255.0f; };
    return D2D1::ColorF(channel(16), channel(8), channel(0), channel(24));
}

// One cap serves the line's two ends and the ends of each dash. The miter limit is 10 and the dash
// pattern starts at offset 0; Direct2D measures dashes in multiples of the stroke's thickness.
D2D1_STROKE_STYLE_PROPERTIES toStrokeStyle(const TStrokeBrush& Brush) {
    const D2D1_CAP_STYLE cap = toCapStyle(Brush.Cap);
    return D2D1::StrokeStyleProperties(cap, cap, cap, toLineJoin(Brush.Join), 10.0f, toDashStyle(Brush.Dash), 0.0f);
}

TRasterSurface::TRasterSurface(TDirect2D& D2D, int PixelWidth, int PixelHeight, UINT Dpi, TAlphaColor Background)
    : d2d_(D2D), width_(PixelWidth), height_(PixelHeight), dpi_(Dpi), background_(toD2DColor(Background)) {
    remake();
}

// Builds the new bitmap and target in locals and moves them into the fields only once the drawing
// has succeeded, so a throw leaves bitmap_, target_ and bitmapDpi_ as they were.
void TRasterSurface::remake() {
    // WIC makes no empty bitmap; an empty surface keeps one pixel nobody reads.
    const UINT width = static_cast<UINT>(std::max(width_, 1));
    const UINT height = static_cast<UINT>(std::max(height_, 1));
    ComPtr<IWICBitmap> bitmap;
    checkResult(
        RequestRefused("IWICImagingFactory::CreateBitmap")
            ? E_OUTOFMEMORY
            : d2d_.Imaging().CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad, &bitmap),
        "making a bitmap of " + sizeText(width_, height_) + " pixels");
    // The target carries the surface's DPI, so callers draw in logical units: at 144 DPI a line to
    // x = 100 ends at pixel 150.
    const float dpi = static_cast<float>(dpi_);
    const D2D1_RENDER_TARGET_PROPERTIES properties =
        D2D1::RenderTargetProperties(D2D1_RENDER_TARGET_TYPE_DEFAULT, PremultipliedBgra, dpi, dpi);
    ComPtr<ID2D1RenderTarget> target;
    checkResult(RequestRefused("CreateWicBitmapRenderTarget")
                    ? E_OUTOFMEMORY
                    : d2d_.Factory().CreateWicBitmapRenderTarget(bitmap.Get(), properties, &target),
                "making the render target of a bitmap");

    target->BeginDraw();
    target->Clear(background_);
    if (bitmap_ != nullptr) {
        // What was drawn stays at its logical place: the old pixels are drawn
        // at the old DPI, which Direct2D scales to the new one.
        const D2D1_BITMAP_PROPERTIES oldProperties =
            D2D1::BitmapProperties(PremultipliedBgra, static_cast<float>(bitmapDpi_), static_cast<float>(bitmapDpi_));
        ComPtr<ID2D1Bitmap> old;
        // A failure here is not raised: the new bitmap then starts as background alone. Otherwise
        // 200 old pixels at 96 DPI are 200 units wide and cover 300 pixels at 144.
        if (SUCCEEDED(target->CreateBitmapFromWicBitmap(bitmap_.Get(), &oldProperties, &old)))
            target->DrawBitmap(old.Get());
    }
    // Clear and DrawBitmap return no result; EndDraw reports their errors.
    checkResult(target->EndDraw(), "clearing a bitmap");
    bitmap_ = std::move(bitmap);
    target_ = std::move(target);
    // The DPI the kept pixels were drawn at; dpi_ may run ahead of it while a resize waits.
    bitmapDpi_ = dpi_;
}

void TRasterSurface::BeginDraw() {
    assert(!drawing_);
    target_->BeginDraw();
    drawing_ = true;
}

void TRasterSurface::DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) {
    assert(drawing_);
    if (Brush.Kind == TBrushKind::None) return;  // a brush of no kind paints nothing
    ComPtr<ID2D1SolidColorBrush> brush;
    checkResult(RequestRefused("CreateSolidColorBrush")
                    ? E_OUTOFMEMORY
                    : target_->CreateSolidColorBrush(toD2DColor(Brush.Color), &brush),
                "making the stroke's brush");
    // Multiplies with the colour's own alpha: 0.5 on an alpha of 0x80 paints at about 0.25.
    brush->SetOpacity(Opacity);
    ComPtr<ID2D1StrokeStyle> style;
    checkResult(RequestRefused("CreateStrokeStyle")
                    ? E_OUTOFMEMORY
                    : d2d_.Factory().CreateStrokeStyle(toStrokeStyle(Brush), nullptr, 0, &style),
                "making the stroke's style");
    target_->DrawLine(D2D1::Point2F(P1.X, P1.Y), D2D1::Point2F(P2.X, P2.Y), brush.Get(), Brush.Thickness, style.Get());
}

void TRasterSurface::EndDraw() {
    assert(drawing_);
    // Cleared before anything below can throw, so a failed scene does not leave the surface marked
    // as drawing.
    drawing_ = false;
    const HRESULT result = RequestRefused("EndDraw") ? E_OUTOFMEMORY : target_->EndDraw();
    // Resize has already put the new size in the fields, so several resizes during one scene cost
    // one remake. It comes after the target's EndDraw because remake copies the old bitmap, which
    // must hold the finished scene.
    if (resizePending_) {
        resizePending_ = false;
        remake();
    }
    if (result == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
        // The scene is lost with the target; the next one draws on a new one.
        target_ = nullptr;
        remake();
        return;
    }
    // Raised only after the waiting resize is served, so a failed scene does not hold it up.
    checkResult(result, "drawing a scene");
}

TAlphaColor TRasterSurface::Pixel(int X, int Y) {
    // Direct2D batches its drawing, so in mid-scene the bitmap may lag behind the calls made until
    // a flush.
    if (drawing_) checkResult(target_->Flush(), "drawing the scene so far");
    const WICRect area{X, Y, 1, 1};
    ComPtr<IWICBitmapLock> lock;
    checkResult(bitmap_->Lock(&area, WICBitmapLockRead, &lock), "reading a bitmap");
    UINT size = 0;
    BYTE* data = nullptr;
    checkResult(lock->GetDataPointer(&size, &data), "reading a bitmap");
    if (data == nullptr || size < 4) throw TPlatformError("WIC gave no pixel to read");
    const unsigned alpha = data[3];
    // A fully transparent pixel keeps no colour to recover, and the division below needs a nonzero
    // alpha.
    if (alpha == 0) return 0;
    // Undoes the premultiplication, rounding to the nearest: 64 stored at alpha 128 gives (64 *
    // 255 + 64) / 128 = 128. The min holds a channel larger than its alpha to 255, or it would
    // spill into its neighbour's bits.
    const auto straight = [alpha](unsigned Premultiplied) {
        return std::min(255u, (Premultiplied * 255u + alpha / 2) / alpha);
    };
    return alpha << 24 | straight(data[2]) << 16 | straight(data[1]) << 8 | straight(data[0]);
}

void TRasterSurface::Resize(int PixelWidth, int PixelHeight, UINT Dpi) {
    if (PixelWidth == width_ && PixelHeight == height_ && Dpi == dpi_) return;
    // remake reads the size from the fields, so they change first; the old values are kept for
    // undoing it.
    const int oldWidth = std::exchange(width_, PixelWidth);
    const int oldHeight = std::exchange(height_, PixelHeight);
    const UINT oldDpi = std::exchange(dpi_, Dpi);
    // The target cannot be replaced in the middle of a scene; EndDraw does the remake.
    if (drawing_) {
        resizePending_ = true;
        return;
    }
    try {
        remake();
    } catch (...) {
        // Refused, the surface keeps the size of the bitmap it still has, so
        // the next resize to this size tries again.
        width_ = oldWidth;
        height_ = oldHeight;
        dpi_ = oldDpi;
        throw;
    }
}

TWin32CanvasPeer::TWin32CanvasPeer(std::shared_ptr<TRasterSurface> ASurface, std::function<void()> AAfterScene)
    : surface_(std::move(ASurface)), afterScene_(std::move(AAfterScene)) {}

float TWin32CanvasPeer::Width() const {
    // Device pixels back to logical units: 300 pixels at 144 DPI are 300 * 96 / 144 = 200.
    return static_cast<float>(surface_->PixelWidth()) * BaseDpi / static_cast<float>(surface_->Dpi());
}

float TWin32CanvasPeer::Height() const {
    return static_cast<float>(surface_->PixelHeight()) * BaseDpi / static_cast<float>(surface_->Dpi());
}

TSize TWin32CanvasPeer::PixelSize() const { return {surface_->PixelWidth(), surface_->PixelHeight()}; }

// Joins a scene that is already open. Scenes are not counted, so the first EndScene ends it for
// everyone who began it.
bool TWin32CanvasPeer::BeginScene() {
    if (!surface_->Drawing()) surface_->BeginDraw();
    return true;
}

void TWin32CanvasPeer::DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) {
    surface_->DrawLine(P1, P2, Opacity, Brush);
}

// Runs afterScene_ once the surface has finished, so the callback finds the whole scene in the
// bitmap. It is not run when no scene was open or when EndDraw throws.
void TWin32CanvasPeer::EndScene() {
    if (!surface_->Drawing()) return;
    surface_->EndDraw();
    if (afterScene_) afterScene_();
}

TAlphaColor TWin32CanvasPeer::Pixel(int X, int Y) const { return surface_->Pixel(X, Y); }

void TWindowPresenter::Present(HDC Paint, const RECT& Client, const TRasterSurface& Surface, TAlphaColor Background) {
    if (target_ == nullptr) {
        // One DIP per device pixel: the surface is copied pixel for pixel.
        const D2D1_RENDER_TARGET_PROPERTIES properties = D2D1::RenderTargetProperties(
            D2D1_RENDER_TARGET_TYPE_DEFAULT, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_IGNORE),
            BaseDpi, BaseDpi);
        checkResult(RequestRefused("CreateDCRenderTarget") ? E_OUTOFMEMORY
                                                           : d2d_.Factory().CreateDCRenderTarget(&properties, &target_),
                    "making the window's render target");
    }
    // The target is kept between calls but bound anew in each one, as the device context and
    // client area belong to a single painting.
    checkResult(RequestRefused("BindDC") ? E_OUTOFMEMORY : target_->BindDC(Paint, &Client),
                "binding the window's device context");
    // The surface's own DPI is left out on purpose: its pixels are already scaled, and naming it
    // here would scale them again.
    const D2D1_BITMAP_PROPERTIES properties = D2D1::BitmapProperties(PremultipliedBgra, BaseDpi, BaseDpi);
    ComPtr<ID2D1Bitmap> picture;
    checkResult(RequestRefused("CreateBitmapFromWicBitmap")
                    ? E_OUTOFMEMORY
                    : target_->CreateBitmapFromWicBitmap(&Surface.Bitmap(), &properties, &picture),
                "copying the form's scene to the window");
    target_->BeginDraw();
    // Fills whatever part of the client area the surface does not cover.
    target_->Clear(toD2DColor(Background));
    // The rectangle has the surface's size, so an empty surface draws nothing of its one
    // placeholder pixel.
    target_->DrawBitmap(
        picture.Get(),
        D2D1::RectF(0, 0, static_cast<float>(Surface.PixelWidth()), static_cast<float>(Surface.PixelHeight())), 1.0f,
        D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR);
    const HRESULT result = target_->EndDraw();
    if (result == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
        // The device went away (a driver update, a remote session): paint
        // again on a new target.
        target_ = nullptr;
        // Asks for another WM_PAINT, which makes the new target; Paint must therefore be a
        // window's device context. FALSE leaves the background unerased, which avoids a flicker.
        InvalidateRect(WindowFromDC(Paint), nullptr, FALSE);
        return;
    }
    checkResult(result, "drawing the window");
}

}  // namespace framework::win32
