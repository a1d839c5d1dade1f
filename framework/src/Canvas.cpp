#include "framework/Canvas.h"

#include <string>

#include "framework/Application.h"
#include "framework/Errors.h"
#include "platform/Platform.h"

namespace framework {

TCanvas::TCanvas(std::unique_ptr<TCanvasPeer> APeer) : peer_(std::move(APeer)) {}

TCanvas::~TCanvas() = default;

float TCanvas::Width() const { return peer_->Width(); }
float TCanvas::Height() const { return peer_->Height(); }

bool TCanvas::BeginScene() {
    if (Width() < 1 || Height() < 1) return false;
    if (sceneDepth_ == 0 && !peer_->BeginScene()) return false;
    ++sceneDepth_;
    return true;
}

void TCanvas::EndScene() {
    if (sceneDepth_ == 0) return;
    if (--sceneDepth_ == 0) peer_->EndScene();
}

void TCanvas::DrawLine(TPointF P1, TPointF P2, float AOpacity, const TStrokeBrush& ABrush) {
    if (sceneDepth_ == 0) throw TCanvasError("It is not possible to perform rendering. BeginScene was not invoked.");
    if (ABrush.Kind == TBrushKind::None || AOpacity <= 0) return;
    peer_->DrawLine(P1, P2, AOpacity > 1 ? 1 : AOpacity, ABrush);
}

namespace {
std::unique_ptr<TCanvasPeer> makeBitmapPeer(int width, int height) {
    if (width < 0 || height < 0)
        throw TError("a bitmap cannot be " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
    return Application->Platform().CreateBitmapCanvas(width, height);
}
}  // namespace

TBitmap::TBitmap(int AWidth, int AHeight)
    : width_(AWidth), height_(AHeight), canvas_(makeBitmapPeer(AWidth, AHeight)) {}

TBitmap::~TBitmap() = default;

TAlphaColor TBitmap::Pixel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= width_ || Y >= height_)
        throw TError("pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") is outside the " +
                     std::to_string(width_) + " x " + std::to_string(height_) + " bitmap");
    return canvas_.Peer().Pixel(X, Y);
}

}  // namespace framework
