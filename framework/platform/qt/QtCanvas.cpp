// SPDX-License-Identifier: MIT
#include "QtCanvas.h"

#include <string>

#include <QColor>
#include <QPen>

#include "FaultInjection.h"
#include "framework/Errors.h"

namespace framework::qt {

namespace {

// Flat leaves the switch for the return below it, so the function yields a cap on every path;
// penJoin and penStyle do the same with Miter and Solid.
Qt::PenCapStyle penCap(TStrokeCap cap) {
    switch (cap) {
        case TStrokeCap::Round:
            return Qt::RoundCap;
        case TStrokeCap::Flat:
            break;
    }
    return Qt::FlatCap;
}

Qt::PenJoinStyle penJoin(TStrokeJoin join) {
    switch (join) {
        case TStrokeJoin::Round:
            return Qt::RoundJoin;
        case TStrokeJoin::Bevel:
            return Qt::BevelJoin;
        case TStrokeJoin::Miter:
            break;
    }
    return Qt::MiterJoin;
}

Qt::PenStyle penStyle(TStrokeDash dash) {
    switch (dash) {
        case TStrokeDash::Dash:
            return Qt::DashLine;
        case TStrokeDash::Dot:
            return Qt::DotLine;
        case TStrokeDash::DashDot:
            return Qt::DashDotLine;
        case TStrokeDash::Solid:
            break;
    }
    return Qt::SolidLine;
}

}  // namespace

// The image's pixel width divided by its device pixel ratio: 300 pixels at ratio 1.5 give 200.
// PixelSize gives the undivided 300.
float TQtCanvasPeer::Width() const {
    const QImage* image = target();
    return image != nullptr ? static_cast<float>(image->deviceIndependentSize().width()) : 0.0f;
}

float TQtCanvasPeer::Height() const {
    const QImage* image = target();
    return image != nullptr ? static_cast<float>(image->deviceIndependentSize().height()) : 0.0f;
}

TSize TQtCanvasPeer::PixelSize() const {
    const QImage* image = target();
    return image != nullptr ? TSize{image->width(), image->height()} : TSize{};
}

bool TQtCanvasPeer::BeginScene() {
    QImage* image = target();
    // QPainter also refuses a null image, so a bitmap of zero width or height begins no scene.
    const bool begun = image != nullptr && (RequestRefused("QPainter::begin") ? false : painter_.begin(image));
    if (!begun) return false;
    // Set anew for each scene, because begin() resets the painter's state.
    painter_.setRenderHint(QPainter::Antialiasing);
    return true;
}

void TQtCanvasPeer::DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) {
    // The core passes no stroke without thickness: a zero-width QPen would be
    // a one-pixel cosmetic line.
    painter_.setPen(QPen(QBrush(QColor::fromRgba(Brush.Color)), Brush.Thickness, penStyle(Brush.Dash),
                         penCap(Brush.Cap), penJoin(Brush.Join)));
    // Multiplies the colour's own alpha: a half-transparent brush at Opacity 0.5 draws at about a
    // quarter. It stays on the painter, so each line sets it again.
    painter_.setOpacity(Opacity);
    painter_.drawLine(QPointF(P1.X, P1.Y), QPointF(P2.X, P2.Y));
}

void TQtCanvasPeer::EndScene() {
    // The painter must let go of the image before presented() runs and before a form replaces its
    // back buffer.
    painter_.end();
    presented();
}

TAlphaColor TQtCanvasPeer::Pixel(int X, int Y) const {
    // QColor holds unpremultiplied components whatever the image's format.
    return target()->pixelColor(X, Y).rgba();
}

// The image keeps a device pixel ratio of 1, so here a logical unit is one pixel.
TQtBitmapCanvasPeer::TQtBitmapCanvasPeer(int AWidth, int AHeight)
    : image_(std::make_unique<QImage>(
          RequestRefused("QImage") ? QImage() : QImage(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied))) {
    // An empty size also gives a null image, but that is accepted: Width and Height are then 0.
    if (AWidth > 0 && AHeight > 0 && image_->isNull())
        throw TPlatformError("cannot make a bitmap of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                             " pixels: Qt could not allocate its image");
    // A new QImage holds uninitialised pixels; on a null one this does nothing.
    image_->fill(Qt::transparent);
}

}  // namespace framework::qt
