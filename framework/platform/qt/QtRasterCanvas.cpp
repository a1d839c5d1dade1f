/*
 * Draws antialiased lines with a single QPainter on the image that target() gives, and reads
 * pixels back from it. BeginScene opens the painter on that image, DrawLine works only while it is
 * open, and EndScene closes it and then calls presented(). Whether a scene is running is kept
 * nowhere but in the painter's own active state. Sizes are in logical units, while Pixel counts
 * device pixels.
 */
#include "QtRasterCanvas.h"

#include <string>

#include <QColor>
#include <QPen>

#include "framework/Errors.h"

namespace framework {

namespace {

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

// The device width divided by the image's pixel ratio: 300 device pixels at a ratio of 1.5 give
// 200. Without an image it is 0.
float TQtRasterCanvas::Width() const {
    const QImage* image = target();
    return image != nullptr ? static_cast<float>(image->deviceIndependentSize().width()) : 0.0f;
}

float TQtRasterCanvas::Height() const {
    const QImage* image = target();
    return image != nullptr ? static_cast<float>(image->deviceIndependentSize().height()) : 0.0f;
}

// Scenes do not nest: a second call during a scene returns true and changes nothing, and the first
// EndScene ends it. False means that no scene began, so a DrawLine after it throws.
bool TQtRasterCanvas::BeginScene() {
    if (painter_.isActive()) return true;
    QImage* image = target();
    if (image == nullptr || Width() < 1 || Height() < 1) return false;
    if (!painter_.begin(image)) return false;
    painter_.setRenderHint(QPainter::Antialiasing);
    return true;
}

void TQtRasterCanvas::DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) {
    if (!painter_.isActive())
        throw TCanvasError("It is not possible to perform rendering. BeginScene was not invoked.");
    // A zero-width QPen is a one-pixel cosmetic line; a stroke with no thickness draws nothing.
    if (Brush.Kind == TBrushKind::None || Brush.Thickness <= 0) return;
    // Qt measures dashes in pen widths, so a thicker stroke gets longer dashes and gaps.
    painter_.setPen(QPen(QBrush(QColor::fromRgba(Brush.Color)), Brush.Thickness, penStyle(Brush.Dash),
                         penCap(Brush.Cap), penJoin(Brush.Join)));
    // Multiplies with the colour's own alpha: an opacity of 0.5 on a half-transparent colour
    // covers about a quarter.
    painter_.setOpacity(Opacity);
    painter_.drawLine(QPointF(P1.X, P1.Y), QPointF(P2.X, P2.Y));
}

void TQtRasterCanvas::EndScene() {
    if (!painter_.isActive()) return;
    // The painter must let go of the image before presented() runs.
    painter_.end();
    presented();
}

TAlphaColor TQtRasterCanvas::Pixel(int X, int Y) const {
    const QImage* image = target();
    if (image == nullptr || !image->valid(X, Y)) {
        const QSize size = image != nullptr ? image->size() : QSize();
        throw TCanvasError("pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") is outside the " +
                           std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                           " device pixels of the canvas");
    }
    // QColor holds unpremultiplied components whatever the image's format.
    return image->pixelColor(X, Y).rgba();
}

TQtBitmapCanvas::TQtBitmapCanvas(int AWidth, int AHeight)
    : image_(std::make_unique<QImage>(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied)) {
    // A width or height of zero or less is no error here and leaves a null image.
    if (AWidth > 0 && AHeight > 0 && image_->isNull())
        throw TPlatformError("cannot make a bitmap of " + std::to_string(AWidth) + " x " + std::to_string(AHeight) +
                             " pixels: Qt could not allocate its image");
    // QImage leaves new pixels uninitialised, so they are cleared before anything is drawn or
    // read.
    image_->fill(Qt::transparent);
}

}  // namespace framework
