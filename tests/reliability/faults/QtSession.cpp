// SPDX-License-Identifier: MIT
// The fault sweep's session on Qt: key events sent to the memo's widget, the
// window resized and closed through QWidget, the steps run by zero-time
// timers of the application object.
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "QtControlPeer.h"
#include "QtFormPeer.h"
#include "Session.h"

namespace framework::sweep {
namespace {

QWidget& windowOf(TFormPeer& Window) { return static_cast<qt::TQtFormPeer&>(Window).Widget(); }

}  // namespace

void Post(std::function<void()> Step) { QTimer::singleShot(0, qApp, std::move(Step)); }

void DropPosted() {
    // The steps are timers of the application object, which goes with the platform.
}

void TypeInto(TControlPeer& View, std::string_view Text) {
    QWidget* widget = static_cast<qt::TQtControlPeer&>(View).Widget();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::sendEvent(widget, &end);
    for (const QChar c : QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()))) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

void Resize(TFormPeer& Window, int Width, int Height) { windowOf(Window).resize(Width, Height); }

void ChangeDpi(TFormPeer& /*Window*/, unsigned /*Dpi*/) {
    // Qt's platforms take a screen's scale from the system; none can be told.
}

void RequestClose(TFormPeer& Window) { windowOf(Window).close(); }

int NativeObjects() { return qApp != nullptr ? static_cast<int>(QApplication::allWidgets().size()) : 0; }

}  // namespace framework::sweep
