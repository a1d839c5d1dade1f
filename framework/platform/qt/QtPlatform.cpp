// The Qt 6 Widgets platform: the application object, the event loop, and the
// factory of the other peers.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>

#include "QtFormPeer.h"
#include "QtMemoPeer.h"
#include "QtRasterCanvas.h"
#include "framework/Errors.h"
#include "EmbeddedDescriptions.h"
#include "Platform.h"

namespace framework {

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

class TQtPlatform;
TQtPlatform* livePlatform = nullptr;
void tearDownAtExit();

class TQtPlatform final : public TPlatform {
public:
    TQtPlatform() {
        // Without a display Qt's default platform cannot start; say so plainly.
        if (!hasEnv("QT_QPA_PLATFORM") && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
            throw TPlatformError(
                "cannot start the Qt toolkit: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                "run under an X server or set QT_QPA_PLATFORM=offscreen");
        const QtMessageHandler previous = qInstallMessageHandler(reportStartFailure);
        app_ = std::make_unique<QApplication>(argc_, argv_);
        qInstallMessageHandler(previous);
        // Closing a window ends nothing by itself: the core decides (see TForm::Close).
        QApplication::setQuitOnLastWindowClosed(false);
        livePlatform = this;
        std::atexit(tearDownAtExit);
    }

    ~TQtPlatform() override {
        TearDown();
        livePlatform = nullptr;
    }

    // Closes Qt: its windows first, then the application object. Qt must go
    // while its own global state lives, and that is destroyed at exit before
    // the framework's Application, which outlives main. So this also runs
    // from an exit handler registered after Qt started; the form peers see
    // their windows gone and let the forms be freed later without Qt.
    void TearDown() {
        if (!app_) return;
        for (QWidget* window : QApplication::topLevelWidgets()) delete window;
        app_.reset();
    }

    void RunLoop() override {
        // QCoreApplication::quit() does nothing before exec() has started, so a
        // Quit that came first is remembered here.
        if (!quitRequested_) QApplication::exec();
        quitRequested_ = false;
    }

    void Quit() override {
        quitRequested_ = true;
        QApplication::quit();
    }

    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override { return std::make_unique<TQtFormPeer>(Form); }

    std::unique_ptr<TMemoPeer> CreateMemoPeer(TMemo& Memo, TFormPeer& Parent) override {
        return std::make_unique<TQtMemoPeer>(Memo, static_cast<TQtFormPeer&>(Parent).Widget());
    }

    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override {
        return std::make_unique<TQtBitmapCanvas>(Width, Height);
    }

    void ShowError(std::string_view Message) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(Message.size()), Message.data());
        std::fflush(stderr);
    }

    std::optional<std::string_view> FindDescription(std::string_view Name) override {
        return FindEmbeddedDescription(Name);
    }

private:
    // The program reads no command line; Qt is given only a program name.
    // QApplication keeps references to both for its whole life.
    char name_[9] = "Zanterel";
    char* argv_[2] = {name_, nullptr};
    int argc_ = 1;
    std::unique_ptr<QApplication> app_;
    bool quitRequested_ = false;
};

void tearDownAtExit() {
    if (livePlatform != nullptr) livePlatform->TearDown();
}

}  // namespace

std::unique_ptr<TPlatform> CreatePlatform() { return std::make_unique<TQtPlatform>(); }

}  // namespace framework
