// SPDX-License-Identifier: MIT
#include "framework/Canvas.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Platform.h"

namespace framework {

namespace {
// The canvases in a scene, in the order their scenes began; the framework
// runs on one thread.
std::vector<TCanvas*> openScenes;

void forgetScene(TCanvas* canvas) noexcept {
    const auto at = std::find(openScenes.rbegin(), openScenes.rend(), canvas);
    if (at != openScenes.rend()) openScenes.erase(std::next(at).base());
}
}  // namespace

TCanvas::TCanvas(std::unique_ptr<TCanvasPeer> APeer) : peer_(std::move(APeer)) {}

TCanvas::~TCanvas() { forgetScene(this); }

std::size_t OpenSceneCount() noexcept { return openScenes.size(); }

void AbandonScenesSince(std::size_t Mark) noexcept {
    while (openScenes.size() > Mark) openScenes.back()->AbandonScene();
}

void TCanvas::AbandonScene() noexcept {
    if (sceneDepth_ == 0) return;
    sceneDepth_ = 0;
    forgetScene(this);
    try {
        peer_->EndScene();
    } catch (...) {
        // Only the exception that left the scene open is reported: what the
        // surface says as it is let go adds nothing a person can act on.
    }
}

float TCanvas::Width() const { return peer_->Width(); }
float TCanvas::Height() const { return peer_->Height(); }

bool TCanvas::BeginScene() {
    if (Width() < 1 || Height() < 1) return false;
    if (sceneDepth_ == 0) {
        openScenes.reserve(openScenes.size() + 1);
        if (!peer_->BeginScene()) return false;
        openScenes.push_back(this);
    }
    ++sceneDepth_;
    return true;
}

void TCanvas::EndScene() {
    if (sceneDepth_ == 0) return;
    if (--sceneDepth_ > 0) return;
    forgetScene(this);
    peer_->EndScene();
}

void TCanvas::DrawLine(TPointF P1, TPointF P2, float AOpacity, const TStrokeBrush& ABrush) {
    if (sceneDepth_ == 0) throw TCanvasError("It is not possible to perform rendering. BeginScene was not invoked.");
    // A brush of no kind, a fully transparent line or one with no thickness
    // leaves no mark.
    if (ABrush.Kind == TBrushKind::None || AOpacity <= 0 || ABrush.Thickness <= 0) return;
    peer_->DrawLine(P1, P2, AOpacity > 1 ? 1 : AOpacity, ABrush);
}

TSize TCanvas::PixelSize() const { return peer_->PixelSize(); }

TAlphaColor TCanvas::Pixel(int X, int Y) const {
    const TSize size = PixelSize();
    if (X < 0 || Y < 0 || X >= size.Width || Y >= size.Height)
        throw TCanvasError("pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") is outside the " +
                           std::to_string(size.Width) + " x " + std::to_string(size.Height) +
                           " device pixels of the canvas");
    return peer_->Pixel(X, Y);
}

namespace {
std::unique_ptr<TCanvasPeer> makeBitmapPeer(TPlatform& platform, int width, int height) {
    if (width < 0 || height < 0)
        throw TCanvasError("a bitmap cannot be " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    return platform.CreateBitmapCanvas(width, height);
}
}  // namespace

TBitmap::TBitmap(TPlatform& APlatform, int AWidth, int AHeight)
    : width_(AWidth), height_(AHeight), canvas_(makeBitmapPeer(APlatform, AWidth, AHeight)) {}

TBitmap::~TBitmap() = default;

}  // namespace framework
