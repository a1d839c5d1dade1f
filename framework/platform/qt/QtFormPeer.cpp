#include "QtFormPeer.h"

#include <algorithm>
#include <climits>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "QtGuard.h"
#include "QtRasterCanvas.h"
#include "framework/Form.h"

namespace framework {

namespace {

// The form's scene canvas: draws on its window's back buffer and repaints the
// window after each scene. It outlives nothing: when the window is gone it has
// no image, and BeginScene refuses.
class TQtSceneCanvas final : public TQtRasterCanvas {
public:
    explicit TQtSceneCanvas(TQtFormWidget* AWidget) : widget_(AWidget) {}

protected:
    QImage* target() const override { return widget_ ? &widget_->BackBuffer() : nullptr; }
    void presented() override {
        if (widget_) widget_->update();
    }

private:
    QPointer<TQtFormWidget> widget_;
};

}  // namespace

TQtFormWidget::TQtFormWidget(TForm& AForm) : form_(AForm), scale_(devicePixelRatioF()) {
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

void TQtFormWidget::resizeBackBuffer() {
    const qreal scale = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    if (backBuffer_.size() == pixels && backBuffer_.devicePixelRatio() == scale) return;
    QImage next(pixels, QImage::Format_ARGB32_Premultiplied);
    next.setDevicePixelRatio(scale);
    next.fill(Qt::transparent);
    if (!backBuffer_.isNull()) {
        QPainter painter(&next);
        painter.drawImage(QPointF(0, 0), backBuffer_);
    }
    backBuffer_ = std::move(next);
}

void TQtFormWidget::AddTabStop(int TabOrder, QWidget* Widget) {
    tabStops_.emplace_back(TabOrder, Widget);
    std::erase_if(tabStops_, [](const auto& stop) { return stop.second.isNull(); });
    std::stable_sort(tabStops_.begin(), tabStops_.end(), [](const auto& a, const auto& b) {
        // -1 means "no place given": after every control that has one.
        const auto key = [](int order) { return order < 0 ? INT_MAX : order; };
        return key(a.first) < key(b.first);
    });
    for (std::size_t i = 1; i < tabStops_.size(); ++i)
        QWidget::setTabOrder(tabStops_[i - 1].second, tabStops_[i].second);
}

bool TQtFormWidget::event(QEvent* Event) {
    // Moving to a screen of another device pixel ratio changes the scale
    // without resizing the window in logical units.
    if (Event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        || Event->type() == QEvent::DevicePixelRatioChange
#endif
    )
        CallGuarded(&form_, [this] { noteScale(); });
    bool handled = false;
    CallGuarded(&form_, [&] { handled = QWidget::event(Event); });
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
    CallGuarded(&form_, [&] {
        QPainter painter(this);
        painter.fillRect(Event->rect(), palette().window());
        if (!backBuffer_.isNull()) painter.drawImage(QPointF(0, 0), backBuffer_);
    });
}

void TQtFormWidget::resizeEvent(QResizeEvent* /*Event*/) {
    CallGuarded(&form_, [this] { FitBackBuffer(); });
}

void TQtFormWidget::closeEvent(QCloseEvent* Event) {
    // The form decides what closing means (hiding it, or ending the
    // application), so Qt is not left to hide the window on its own.
    Event->ignore();
    CallGuarded(&form_, [this] { form_.PeerCloseRequested(); });
}

TQtFormPeer::TQtFormPeer(TForm& AForm) : form_(AForm), widget_(new TQtFormWidget(AForm)) {}

TQtFormPeer::~TQtFormPeer() { delete widget_.data(); }

void TQtFormPeer::SetCaption(std::string_view ACaption) {
    widget_->setWindowTitle(QString::fromUtf8(ACaption.data(), static_cast<qsizetype>(ACaption.size())));
}

void TQtFormPeer::Show() {
    widget_->resize(form_.ClientWidth, form_.ClientHeight);
    widget_->FitBackBuffer();
    if (form_.Position == TFormPosition::Designed) {
        widget_->move(form_.Left, form_.Top);
    } else {
        const QScreen* screen = widget_->screen() != nullptr ? widget_->screen() : QGuiApplication::primaryScreen();
        QRect frame(QPoint(0, 0), widget_->size());
        if (screen != nullptr) frame.moveCenter(screen->availableGeometry().center());
        widget_->move(frame.topLeft());
    }
    widget_->show();
}

void TQtFormPeer::Hide() { widget_->hide(); }

float TQtFormPeer::Scale() const { return static_cast<float>(widget_->devicePixelRatioF()); }

std::unique_ptr<TCanvasPeer> TQtFormPeer::CreateCanvas() { return std::make_unique<TQtSceneCanvas>(widget_.data()); }

}  // namespace framework
