// SPDX-License-Identifier: MIT
#include "QtPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "EmbeddedDescriptions.h"
#include "QtCanvas.h"
#include "QtFormPeer.h"
#include "QtMemoPeer.h"

namespace framework {

std::unique_ptr<TPlatform> CreatePlatform() { return std::make_unique<qt::TQtPlatform>(); }

void ShowErrorWithoutPlatform(std::string_view Message) noexcept {
    std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(Message.size()), Message.data());
    std::fflush(stderr);
}

}  // namespace framework

namespace framework::qt {
namespace {

bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// What Qt says while QApplication starts. A platform it cannot start (a
// display that refuses the connection, a platform plugin that is missing)
// it reports as warnings and then a fatal message, after which it aborts: so
// the start-up's messages are held back, and a fatal one ends the process
// the way a platform that cannot come up does, with one line and status 1.
QStringList startMessages;
QString firstStartMessage;

void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (startMessages.isEmpty()) firstStartMessage = message;
        startMessages.append(qFormatLogMessage(type, context, message));
        return;
    }
    // The first message names the cause ("could not connect to display :5");
    // the fatal one only says that no platform could start.
    const QString reason = startMessages.isEmpty() ? message : firstStartMessage;
    const std::string line = std::string(StartFailure) + reason.simplified().toStdString();
    ShowErrorWithoutPlatform(line);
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
            "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "run under an X server or set QT_QPA_PLATFORM=offscreen");
    startMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    qInstallMessageHandler(previous);
    // Qt started after all: what it said on the way is said now.
    for (const QString& line : std::exchange(startMessages, {}))
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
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
