// SPDX-License-Identifier: MIT
#include "QtFormPeer.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtMath>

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

// An xcb reply, freed with free() as xcb asks.
template <class T>
using TXcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t* Connection, const char* Name) {
    const TXcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, std::strlen(Name), Name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The CARDINAL, ATOM or WINDOW values of a window's property; none when it
// has none, or when the window is gone (an error taken here, which Qt would
// otherwise print).
std::vector<std::uint32_t> property(xcb_connection_t* Connection, xcb_window_t Window, xcb_atom_t Name,
                                    xcb_atom_t Type) {
    xcb_generic_error_t* error = nullptr;
    const TXcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, Window, Name, Type, 0, 1024), &error),
        &std::free);
    std::free(error);
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Whether a window manager runs on Root's screen: the window the root's
// _NET_SUPPORTING_WM_CHECK names is there and names itself. One that was
// killed leaves its properties on the root, _NET_SUPPORTED among them,
// naming a window that went with it.
bool windowManagerRuns(xcb_connection_t* Connection, xcb_window_t Root) {
    const xcb_atom_t check = internAtom(Connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    const std::vector<std::uint32_t> named = property(Connection, Root, check, XCB_ATOM_WINDOW);
    if (named.size() != 1) return false;
    return property(Connection, named[0], check, XCB_ATOM_WINDOW) == named;
}

// The frame an X11 window manager puts round a top-level window of the
// common kind (left, right, top, bottom in device pixels), asked with
// _NET_REQUEST_FRAME_EXTENTS for a plain window made for the question and
// never mapped: asking for the form's own would make its native window
// early, and Qt then no longer places that window by its frame's corner.
// None elsewhere (no window manager, one that does not answer, Wayland),
// and not asked when no window manager runs. A window manager answers at
// once: a running one that does not is given a quarter of a second.
QMargins announcedFrame() {
    // Qt's offscreen platform answers as X11 too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const std::vector<std::uint32_t> supported =
        property(connection, screen->root, internAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end() ||
        !windowManagerRuns(connection, screen->root))
        return {};
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    QMargins frame;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    do {
        const std::vector<std::uint32_t> answer = property(connection, window, extents, XCB_ATOM_CARDINAL);
        if (answer.size() == 4) {
            frame = {static_cast<int>(answer[0]), static_cast<int>(answer[2]), static_cast<int>(answer[1]),
                     static_cast<int>(answer[3])};
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return frame;
}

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
    if ((Event->type() == QEvent::Move || Event->type() == QEvent::Resize) && expectedFrame_.isValid())
        CallGuarded(platform_, &form_, [this] { noteFrame(); });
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

void TQtFormWidget::noteFrame() {
    const QSize framed = frameGeometry().size();
    if (!isVisible() || framed == size()) return;  // not framed yet
    if (std::exchange(expectedFrame_, QSize()) != framed) form_.PeerFrameChanged();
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
    // Qt takes "[*]" in a title for the place of the window's modified mark
    // and shows nothing there, and shows "[*][*]" as one "[*]": each doubled,
    // the caption shows as it is written.
    widget_->setWindowTitle(QString::fromUtf8(ACaption.data(), static_cast<qsizetype>(ACaption.size()))
                                .replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void TQtFormPeer::Show(bool Activate) {
    widget_->resize(form_.ClientWidth, form_.ClientHeight);
    widget_->FitBackBuffer();
    if (form_.Position != TFormPosition::Designed) {
        const QScreen* screen = widget_->screen() != nullptr ? widget_->screen() : QGuiApplication::primaryScreen();
        QRect frame(QPoint(0, 0), widget_->size());
        if (screen != nullptr) frame.moveCenter(screen->availableGeometry().center());
        widget_->move(frame.topLeft());
    }
    // Tells the window manager too: on X11 the window is mapped with a user
    // time of 0, which asks it not to give the window the focus.
    widget_->setAttribute(Qt::WA_ShowWithoutActivating, !Activate);
    widget_->show();
}

bool TQtFormPeer::Active() const { return widget_->isActiveWindow(); }

TSize TQtFormPeer::WindowSize() const {
    QSize size = widget_->frameGeometry().size();
    if (!widget_->isVisible()) {
        // Not yet framed: the frame the window manager says it will get, in
        // logical units. Once it is framed, the widget compares.
        const qreal scale = widget_->devicePixelRatioF();
        const QMargins frame = announcedFrame();
        size = widget_->size() +
               QSize(qCeil((frame.left() + frame.right()) / scale), qCeil((frame.top() + frame.bottom()) / scale));
        widget_->ExpectFrame(size);
    }
    return {size.width(), size.height()};
}

void TQtFormPeer::MoveTo(int Left, int Top) { widget_->move(Left, Top); }

void TQtFormPeer::Hide() { widget_->hide(); }

float TQtFormPeer::Scale() const { return static_cast<float>(widget_->devicePixelRatioF()); }

std::unique_ptr<TCanvasPeer> TQtFormPeer::CreateCanvas() {
    return std::make_unique<TQtSceneCanvasPeer>(widget_.data());
}

namespace {

// Puts View first in Window's focus chain, a ring that runs from the window
// round its widgets: the widget the window focuses when it is activated with
// none focused. setTabOrder moves nothing when only widgets that take no
// focus stand between the two it is given, counting round through the
// window: for this one move the window takes the focus too.
void putFirstInFocusChain(QWidget& Window, QWidget& View) {
    const Qt::FocusPolicy policy = Window.focusPolicy();
    Window.setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(&Window, &View);
    Window.setFocusPolicy(policy);
}

}  // namespace

void TQtFormPeer::SetTabOrder(const std::vector<TControlPeer*>& Peers) {
    QWidget* previous = nullptr;
    for (TControlPeer* peer : Peers) {
        QWidget* widget = static_cast<TQtControlPeer*>(peer)->Widget();
        if (widget == nullptr) continue;
        if (previous != nullptr)
            QWidget::setTabOrder(previous, widget);
        else
            putFirstInFocusChain(*widget_, *widget);
        previous = widget;
    }
}

void TQtFormPeer::InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* /*Next*/) {
    QWidget* widget = static_cast<TQtControlPeer&>(Peer).Widget();
    if (widget == nullptr) return;
    if (Previous != nullptr)
        QWidget::setTabOrder(static_cast<TQtControlPeer*>(Previous)->Widget(), widget);
    else
        putFirstInFocusChain(*widget_, *widget);
}

}  // namespace framework::qt
