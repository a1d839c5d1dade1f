// SPDX-License-Identifier: MIT
#include "QtPlatform.h"

#include <cstdio>
#include <cstdlib>

#include "EmbeddedDescriptions.h"
#include "FaultInjection.h"
#include "QtCanvas.h"
#include "QtFormPeer.h"
#include "QtMemoPeer.h"

namespace framework {

std::unique_ptr<TPlatform> CreatePlatform() { return std::make_unique<qt::TQtPlatform>(); }

}  // namespace framework

namespace framework::qt {
namespace {

bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Qt reports a platform it cannot start (a display it cannot reach, say) as
// a fatal message and then aborts. While QApplication starts, a fatal message
// ends the process the way an unhandled error does: message, status 1.
void reportStartFailure(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString line = qFormatLogMessage(type, context, message);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "Zanterel: cannot start the Qt toolkit (see above)\n");
    std::fflush(stderr);
    std::_Exit(1);
}

using TMakeView = std::unique_ptr<TControlPeer> (*)(TQtPlatform&, TControl&, TQtFormPeer&);

template <class Peer>
std::unique_ptr<TControlPeer> makeView(TQtPlatform& platform, TControl& control, TQtFormPeer& parent) {
    return std::make_unique<Peer>(platform, control, parent);
}

// The native view of each control class; a class without a row gets its
// nearest base's.
const TViewClass<TMakeView> views[] = {
    {"TMemo", makeView<TQtMemoPeer>},
};

}  // namespace

TQtPlatform::TQtPlatform() {
    // Without a display Qt's default platform cannot start; say so plainly.
    if (!hasEnv("QT_QPA_PLATFORM") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
        throw TPlatformError(
            "cannot start the Qt toolkit: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "run under an X server or set QT_QPA_PLATFORM=offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(reportStartFailure);
    // Refused, Qt is sent to a platform plugin that does not exist, and fails as it does without a display.
    if (RequestRefused("QApplication")) qputenv("QT_QPA_PLATFORM", "refused");
    app_ = std::make_unique<QApplication>(argc_, argv_);
    qInstallMessageHandler(previous);
    // Closing a window ends nothing by itself: the core decides (see TForm::Close).
    QApplication::setQuitOnLastWindowClosed(false);
}

TQtPlatform::~TQtPlatform() {
    // The forms are gone by now (the application frees them first); a window
    // left by anything else goes before the application object does.
    for (QWidget* window : QApplication::topLevelWidgets()) delete window;
    app_.reset();
}

void TQtPlatform::RunLoop() {
    // QCoreApplication::quit() does nothing before exec() has started, so a
    // Quit that came first is remembered here.
    if (!quitRequested_) QApplication::exec();
    quitRequested_ = false;
}

void TQtPlatform::Quit() {
    quitRequested_ = true;
    QApplication::quit();
}

std::unique_ptr<TFormPeer> TQtPlatform::CreateFormPeer(TForm& Form) {
    return std::make_unique<TQtFormPeer>(*this, Form);
}

std::unique_ptr<TControlPeer> TQtPlatform::CreateControlPeer(TControl& Control, TFormPeer& Parent) {
    return FindViewClass(views, Control, "Qt").Create(*this, Control, static_cast<TQtFormPeer&>(Parent));
}

std::unique_ptr<TCanvasPeer> TQtPlatform::CreateBitmapCanvas(int Width, int Height) {
    return std::make_unique<TQtBitmapCanvasPeer>(Width, Height);
}

void TQtPlatform::ShowError(std::string_view Message) noexcept {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Message.size()), Message.data());
    std::fflush(stderr);
}

std::optional<std::string_view> TQtPlatform::FindDescription(std::string_view Name) {
    return FindEmbeddedDescription(Name);
}

}  // namespace framework::qt
