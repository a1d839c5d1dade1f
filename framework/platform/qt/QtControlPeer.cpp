// SPDX-License-Identifier: MIT
#include "QtControlPeer.h"

#include <cmath>

#include <QVariant>

namespace framework::qt {

TQtControlPeer::TQtControlPeer(TQtPlatform& APlatform, TControl& AControl, QWidget* AWidget)
    : platform_(APlatform), control_(AControl), widget_(AWidget) {}

TQtControlPeer::~TQtControlPeer() { delete widget_.data(); }

void TQtControlPeer::SetBounds(const TRect& Bounds) {
    if (!widget_) return;
    const double ratio = widget_->devicePixelRatioF();
    const auto toQt = [ratio](int pixels) { return static_cast<int>(std::lround(pixels / ratio)); };
    const int left = toQt(Bounds.Left);
    const int top = toQt(Bounds.Top);
    widget_->setGeometry(left, top, toQt(Bounds.Left + Bounds.Width) - left, toQt(Bounds.Top + Bounds.Height) - top);
}

void TQtControlPeer::SetVisible(bool Visible) {
    if (widget_) widget_->setVisible(Visible);
}

TRect TQtControlPeer::ShownBounds() const {
    if (!widget_) return {};
    const double ratio = widget_->devicePixelRatioF();
    const QRect r = widget_->geometry();
    const TPointF position{static_cast<float>(r.x()), static_cast<float>(r.y())};
    return ToDeviceRect(position, static_cast<float>(r.width()), static_cast<float>(r.height()), ratio);
}

std::string TQtControlPeer::Text() const {
    return widget_ ? widget_->property("text").toString().toStdString() : std::string();
}

void TQtControlPeer::SetText(std::string_view Text) {
    // Only a property the widget's class declares: setProperty would add any other one.
    if (!widget_ || widget_->metaObject()->indexOfProperty("text") < 0) return;
    settingText_ = true;
    widget_->setProperty("text", QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())));
    settingText_ = false;
}

}  // namespace framework::qt
