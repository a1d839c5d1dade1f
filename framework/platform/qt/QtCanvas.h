// SPDX-License-Identifier: MIT
// TQtCanvasPeer: canvases that rasterise through QPainter onto a QImage, the
// base shared by a form's back buffer and an off-screen bitmap.
#pragma once

#include <memory>

#include <QImage>
#include <QPainter>

#include "Platform.h"

namespace framework::qt {

// Draws a scene onto the image that target() names. The image carries its
// device pixel ratio, so the scene is drawn in logical units.
class TQtCanvasPeer : public TCanvasPeer {
public:
    float Width() const override;
    float Height() const override;
    TSize PixelSize() const override;
    // False when there is no image (its window is gone) or QPainter refuses it.
    bool BeginScene() override;
    // Strokes P1-P2 with antialiasing.
    void DrawLine(TPointF P1, TPointF P2, float Opacity, const TStrokeBrush& Brush) override;
    void EndScene() override;
    TAlphaColor Pixel(int X, int Y) const override;

protected:
    // The image drawn on, or null when there is none (its window is gone).
    virtual QImage* target() const = 0;
    // Called after each scene, so that what was drawn is shown.
    virtual void presented() {}

private:
    QPainter painter_;
};

// An off-screen ARGB image of its own, cleared to transparent.
class TQtBitmapCanvasPeer final : public TQtCanvasPeer {
public:
    // Raises TPlatformError when the pixels cannot be had.
    TQtBitmapCanvasPeer(int AWidth, int AHeight);

protected:
    QImage* target() const override { return image_.get(); }

private:
    std::unique_ptr<QImage> image_;
};

}  // namespace framework::qt
