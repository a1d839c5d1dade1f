// SPDX-License-Identifier: MIT
#include "QtControlPeer.h"

#include <cmath>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QVariant>

#include "QtPlatform.h"
#include "ViewState.h"

namespace framework::qt {
namespace {

// Hands the keys that move the focus to the core before the widget sees
// them: Qt's own walk differs by widget (a text edit types Tab, a button
// moves on), and the core decides it once for every backend.
class TFocusKeys final : public QObject {
public:
    TFocusKeys(TQtPlatform& APlatform, TControl& AControl, QWidget* AWidget)
        : QObject(AWidget), platform_(APlatform), control_(AControl) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(Event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if ((modifiers & (Qt::AltModifier | Qt::MetaModifier)) != 0) return false;
        // Qt names Shift+Tab Backtab, with Shift still held.
        const bool shift = key->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) != 0;
        const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
        if (FocusKeyPressed(platform_, control_, FocusKeyFor(shift, ctrl))) return true;
        if (!shift) return false;
        // The control types Tab and Shift+Tab alike. From X, Shift+Tab comes
        // with no text, which Qt's text widgets pass on to the window's own
        // focus chain: the widget is given a plain Tab instead.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, modifiers & ~Qt::ShiftModifier, QStringLiteral("\t"),
                      key->isAutoRepeat(), static_cast<quint16>(key->count()));
        QCoreApplication::sendEvent(Watched, &tab);
        return true;
    }

private:
    TQtPlatform& platform_;
    TControl& control_;
};

}  // namespace

TQtControlPeer::TQtControlPeer(TQtPlatform& APlatform, TControl& AControl, QWidget* AWidget)
    : platform_(APlatform), control_(AControl), widget_(AWidget) {
    const bool focusable = control_.FocusKind() != TFocusKind::None;
    widget_->setFocusPolicy(focusable ? Qt::StrongFocus : Qt::NoFocus);
    try {
        if (focusable) widget_->installEventFilter(new TFocusKeys(platform_, control_, widget_.data()));
        // A button of any kind (push, check, radio) reports the person's
        // clicks: clicked, which the core's own setChecked does not send.
        if (auto* button = qobject_cast<QAbstractButton*>(widget_.data()))
            QObject::connect(button, &QAbstractButton::clicked, button, [this] { report(TViewEvent::Clicked); });
    } catch (...) {
        delete widget_.data();
        throw;
    }
}

void TQtControlPeer::report(TViewEvent Event) {
    if (!settingText_) ReportViewEvent(platform_, control_, Event);
}

void TQtControlPeer::SetFocus() {
    if (widget_) widget_->setFocus(Qt::TabFocusReason);
}

bool TQtControlPeer::HasFocus() const { return widget_ && widget_->window()->focusWidget() == widget_; }

void TQtControlPeer::ClearFocus() {
    if (widget_) widget_->clearFocus();
}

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

TViewValue TQtControlPeer::State(const TViewState& Kind) const {
    if (!widget_ || &Kind != &TextState) return {};
    const std::string text = widget_->property("text").toString().toStdString();
    return marksShortcuts() ? AmpersandsHalved(text) : text;
}

void TQtControlPeer::SetState(const TViewState& Kind, const TViewValue& Value) {
    // Only a property the widget's class declares: setProperty would add any other one.
    if (!widget_ || &Kind != &TextState || widget_->metaObject()->indexOfProperty("text") < 0) return;
    const std::string& text = std::get<std::string>(Value);
    const std::string shown = marksShortcuts() ? AmpersandsDoubled(text) : text;
    settingText_ = true;
    widget_->setProperty("text", QString::fromStdString(shown));
    settingText_ = false;
}

bool TQtControlPeer::marksShortcuts() const {
    // A button's text marks its shortcut with '&'; a label's only with a buddy, which none has.
    return qobject_cast<const QAbstractButton*>(widget_.data()) != nullptr;
}

}  // namespace framework::qt
