// SPDX-License-Identifier: MIT
#include "QtPlatform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include <unistd.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "EmbeddedDescriptions.h"
#include "FaultInjection.h"
#include "QtCanvas.h"
#include "QtFormPeer.h"
#include "QtMemoAccessible.h"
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

// What is said while QApplication starts. A platform Qt cannot start (a
// display that refuses the connection, a platform plugin that is missing) it
// reports as warnings and then a fatal message, after which it aborts; the X
// libraries write why a display refused straight to stderr. So the start-up's
// messages are held back, stderr included, and a fatal message ends the
// process the way a platform that cannot come up does: one line, status 1.
QStringList startMessages;
QString firstStartMessage;
std::FILE* heldError = nullptr;  // where stderr goes meanwhile
int savedError = -1;             // stderr itself

void holdStandardError() {
    std::fflush(stderr);
    heldError = std::tmpfile();
    savedError = heldError != nullptr ? dup(STDERR_FILENO) : -1;
    if (savedError >= 0 && dup2(fileno(heldError), STDERR_FILENO) >= 0) return;
    if (savedError >= 0) close(savedError);
    if (heldError != nullptr) std::fclose(heldError);
    heldError = nullptr;
    savedError = -1;
}

// Gives stderr back; returns what was written to it meanwhile.
std::string releaseStandardError() {
    if (heldError == nullptr) return {};
    std::fflush(stderr);
    dup2(savedError, STDERR_FILENO);
    close(savedError);
    std::string text;
    std::rewind(heldError);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, heldError)) > 0;) text.append(buffer, n);
    std::fclose(heldError);
    heldError = nullptr;
    savedError = -1;
    return text;
}

void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (startMessages.isEmpty()) firstStartMessage = message;
        startMessages.append(qFormatLogMessage(type, context, message));
        return;
    }
    // The first message names the cause ("could not connect to display :5"),
    // and what the X libraries said, why; the fatal one only says that no
    // platform could start.
    std::string reason = (startMessages.isEmpty() ? message : firstStartMessage).simplified().toStdString();
    const std::string said = QString::fromLocal8Bit(releaseStandardError()).simplified().toStdString();
    if (!said.empty()) reason += " (" + said + ")";
    ShowErrorWithoutPlatform(std::string(StartFailure) + reason);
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

// A form's window reads to a screen reader as a frame named by its caption,
// as other toolkits' top-level windows do; a plain QWidget reads as a filler.
// A memo reads as its own accessible object. Any other object, and one there
// was no memory for, Qt reads as it does by itself.
QAccessibleInterface* accessibleFor(const QString& /*ClassName*/, QObject* Object) {
    try {
        if (auto* window = dynamic_cast<TQtFormWidget*>(Object))
            return new QAccessibleWidget(window, QAccessible::Window);
        return MemoAccessible(Object);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The program's own icon, when the executable carries it (in its Qt
// resources, as :/MAINICON/<size>.png; the Windows build carries MAINICON
// as a resource of its own); otherwise the desktop's default.
void useMainIcon() {
    QIcon icon;
    for (const QString& file : QDir(QStringLiteral(":/MAINICON")).entryList(QDir::Files))
        icon.addFile(QStringLiteral(":/MAINICON/") + file);
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

// The program's desktop entry, when the executable names it (in its Qt
// resources, as :/APPLICATION/desktop-id): the desktop matches the windows to
// the entry by it (on Wayland it is their app id) for their name and icon.
void useDesktopEntry() {
    QFile file(QStringLiteral(":/APPLICATION/desktop-id"));
    if (file.open(QIODevice::ReadOnly))
        QGuiApplication::setDesktopFileName(QString::fromUtf8(file.readAll()).trimmed());
}

}  // namespace

TQtPlatform::TQtPlatform() {
    // Without a display Qt's default platform cannot start; say so plainly.
    if (!hasEnv("QT_QPA_PLATFORM") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
        throw TPlatformError(
            "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
            "run under an X server or set QT_QPA_PLATFORM=offscreen");
    startMessages.clear();
    holdStandardError();
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    // Refused, Qt is sent to a platform plugin that does not exist, and fails as it does without a display.
    if (RequestRefused("QApplication")) qputenv("QT_QPA_PLATFORM", "refused");
    try {
        app_ = std::make_unique<QApplication>(argc_, argv_);
    } catch (...) {
        qInstallMessageHandler(previous);
        std::fputs(releaseStandardError().c_str(), stderr);
        throw;
    }
    qInstallMessageHandler(previous);
    // Qt started after all: what was said on the way is said now.
    std::fputs(releaseStandardError().c_str(), stderr);
    for (const QString& line : std::exchange(startMessages, {}))
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    // Closing a window ends nothing by itself: the core decides (see TForm::Close).
    QApplication::setQuitOnLastWindowClosed(false);
    QAccessible::installFactory(accessibleFor);
    FilterMemoUpdates();
    useMainIcon();
    useDesktopEntry();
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

std::vector<TRect> TQtPlatform::WorkAreas() {
    const QList<QScreen*> screens =
        RequestRefused("QGuiApplication::screens") ? QList<QScreen*>() : QGuiApplication::screens();
    // A window is always shown on some screen: none known is a failure to ask.
    if (screens.isEmpty()) throw TPlatformError("Qt knows no screen to place the window on");
    std::vector<TRect> areas;
    for (const QScreen* screen : screens) {
        const QRect area = RequestRefused("QScreen::availableGeometry") ? QRect() : screen->availableGeometry();
        if (area.isEmpty())
            throw TPlatformError(
                "a screen Qt knows has no area for windows (" +
                (screen->name().isEmpty() ? std::string("without a name") : "'" + screen->name().toStdString() + "'") +
                ")");
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

}  // namespace framework::qt
