// SPDX-License-Identifier: MIT
#include "QtFormPeer.h"

#include <string>
#include <utility>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "FaultInjection.h"
#include "QtCanvas.h"
#include "QtControlPeer.h"
#include "QtPlatform.h"
#include "framework/Form.h"

namespace framework::qt {

namespace {

// The form's scene canvas: draws on its window's back buffer and repaints the
// window after each scene. It outlives nothing: when the window is gone it has
// no image, and BeginScene refuses.
class TQtSceneCanvasPeer final : public TQtCanvasPeer {
public:
    explicit TQtSceneCanvasPeer(TQtFormWidget* AWidget) : widget_(AWidget) {}

    bool BeginScene() override {
        if (!TQtCanvasPeer::BeginScene()) return false;
        widget_->SceneBegan();
        return true;
    }
    void EndScene() override {
        TQtCanvasPeer::EndScene();
        if (widget_) widget_->SceneEnded();
    }

protected:
    QImage* target() const override { return widget_ ? &widget_->BackBuffer() : nullptr; }
    void presented() override {
        if (widget_) widget_->update();
    }

private:
    QPointer<TQtFormWidget> widget_;
};

}  // namespace

TQtFormWidget::TQtFormWidget(TQtPlatform& APlatform, TForm& AForm)
    : platform_(APlatform), form_(AForm), scale_(devicePixelRatioF()) {
    resize(form_.ClientWidth, form_.ClientHeight);
}

QImage& TQtFormWidget::BackBuffer() {
    // Not made with the window: a form nothing is drawn on (Form1 is one)
    // keeps no image, which saves its start-up the memory of a whole client
    // area (a quarter MiB at 368 x 180) and a blend of it at every paint.
    if (backBuffer_.isNull()) resizeBackBuffer();
    return backBuffer_;
}

void TQtFormWidget::FitBackBuffer() {
    if (!backBuffer_.isNull()) resizeBackBuffer();
}

void TQtFormWidget::SceneEnded() {
    sceneOpen_ = false;
    if (std::exchange(refitAfterScene_, false)) resizeBackBuffer();
}

void TQtFormWidget::resizeBackBuffer() {
    // The painter of an open scene draws on this image: it is replaced when
    // the scene ends.
    if (sceneOpen_) {
        refitAfterScene_ = true;
        return;
    }
    const qreal scale = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (backBuffer_.size() == pixels && backBuffer_.devicePixelRatio() == scale) return;
    QImage next = RequestRefused("QImage") ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (next.isNull() && !pixels.isEmpty())
        throw TPlatformError("cannot make the back buffer of form '" + form_.Name() +
                             "': Qt could not allocate an image of " + std::to_string(pixels.width()) + " x " +
                             std::to_string(pixels.height()) + " pixels");
    next.setDevicePixelRatio(scale);
    next.fill(Qt::transparent);
    if (!backBuffer_.isNull()) {
        QPainter painter(&next);
        painter.drawImage(QPointF(0, 0), backBuffer_);
    }
    backBuffer_ = std::move(next);
}

bool TQtFormWidget::event(QEvent* Event) {
    // Moving to a screen of another device pixel ratio changes the scale
    // without resizing the window in logical units.
    if (Event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        || Event->type() == QEvent::DevicePixelRatioChange
#endif
    )
        CallGuarded(platform_, &form_, [this] { noteScale(); });
    bool handled = false;
    CallGuarded(platform_, &form_, [&] { handled = QWidget::event(Event); });
    return handled;
}

void TQtFormWidget::noteScale() {
    const qreal scale = devicePixelRatioF();
    if (scale == scale_) return;
    scale_ = scale;
    FitBackBuffer();
    update();
    form_.PeerScaleChanged();
}

void TQtFormWidget::paintEvent(QPaintEvent* Event) {
    CallGuarded(platform_, &form_, [&] {
        QPainter painter(this);
        painter.fillRect(Event->rect(), palette().window());
        if (!backBuffer_.isNull()) painter.drawImage(QPointF(0, 0), backBuffer_);
    });
}

void TQtFormWidget::resizeEvent(QResizeEvent* /*Event*/) {
    CallGuarded(platform_, &form_, [this] { FitBackBuffer(); });
}

void TQtFormWidget::closeEvent(QCloseEvent* Event) {
    // The form decides what closing means (hiding it, or ending the
    // application), so Qt is not left to hide the window on its own.
    Event->ignore();
    CallGuarded(platform_, &form_, [this] { form_.PeerCloseRequested(); });
}

TQtFormPeer::TQtFormPeer(TQtPlatform& APlatform, TForm& AForm)
    : form_(AForm), widget_(makeWidget<TQtFormWidget>("form '" + AForm.Name() + "'", APlatform, AForm)) {
    if (form_.Position == TFormPosition::Designed) widget_->move(form_.Left, form_.Top);
}

TQtFormPeer::~TQtFormPeer() { delete widget_.data(); }

void TQtFormPeer::SetCaption(std::string_view ACaption) {
    widget_->setWindowTitle(QString::fromUtf8(ACaption.data(), static_cast<qsizetype>(ACaption.size())));
}

void TQtFormPeer::Show() {
    widget_->resize(form_.ClientWidth, form_.ClientHeight);
    widget_->FitBackBuffer();
    if (form_.Position != TFormPosition::Designed) {
        const QScreen* screen = widget_->screen() != nullptr ? widget_->screen() : QGuiApplication::primaryScreen();
        QRect frame(QPoint(0, 0), widget_->size());
        if (screen != nullptr) frame.moveCenter(screen->availableGeometry().center());
        widget_->move(frame.topLeft());
    }
    widget_->show();
}

TSize TQtFormPeer::WindowSize() const {
    const QSize size = widget_->frameGeometry().size();
    return {size.width(), size.height()};
}

void TQtFormPeer::MoveTo(int Left, int Top) { widget_->move(Left, Top); }

void TQtFormPeer::Hide() { widget_->hide(); }

float TQtFormPeer::Scale() const { return static_cast<float>(widget_->devicePixelRatioF()); }

std::unique_ptr<TCanvasPeer> TQtFormPeer::CreateCanvas() {
    return std::make_unique<TQtSceneCanvasPeer>(widget_.data());
}

void TQtFormPeer::SetTabOrder(const std::vector<TControlPeer*>& Peers) {
    QWidget* previous = nullptr;
    for (TControlPeer* peer : Peers) {
        QWidget* widget = static_cast<TQtControlPeer*>(peer)->Widget();
        if (widget == nullptr) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void TQtFormPeer::InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* Next) {
    QWidget* widget = static_cast<TQtControlPeer&>(Peer).Widget();
    if (widget == nullptr) return;
    // Qt's focus chain is a ring: a view that comes first goes just before the
    // one that was first, which setTabOrder says by moving that one after it.
    if (Previous != nullptr)
        QWidget::setTabOrder(static_cast<TQtControlPeer*>(Previous)->Widget(), widget);
    else if (Next != nullptr)
        QWidget::setTabOrder(widget, static_cast<TQtControlPeer*>(Next)->Widget());
}

}  // namespace framework::qt
