// SPDX-License-Identifier: MIT
// TQtPlatform, the framework's platform on Qt 6 Widgets: the application
// object, the event loop, the views' factory, error reports and the embedded
// descriptions.
#pragma once

#include <cerrno>  // program_invocation_short_name
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include <QApplication>

#include "FaultInjection.h"
#include "Platform.h"

namespace framework::qt {

// A new widget of class W, made with Args. Raises TPlatformError naming What
// (the form or control it shows) when there is no memory for it.
template <class W, class... A>
W* makeWidget(std::string_view What, A&&... Args) {
    try {
        return RequestRefused("new QWidget") ? throw std::bad_alloc() : new W(std::forward<A>(Args)...);
    } catch (const std::bad_alloc&) {
        throw TPlatformError("cannot make the window of " + std::string(What) + ": out of memory");
    }
}

class TQtPlatform final : public TPlatform {
public:
    // Starts Qt. Raises TPlatformError when there is no display to start on.
    TQtPlatform();
    // Closes Qt: its windows first, then the application object.
    ~TQtPlatform() override;

    void RunLoop() override;
    void Quit() override;
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override;
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl& Control, TFormPeer& Parent) override;
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override;
    void ShowError(std::string_view Message) noexcept override;
    std::optional<std::string_view> FindDescription(std::string_view Name) override;
    // Each screen's available geometry.
    std::vector<TRect> WorkAreas() override;

private:
    // The program reads no command line; Qt is given only the name the
    // program was started by, from which it names the windows' class.
    // QApplication keeps references to both for its whole life.
    char* argv_[2] = {program_invocation_short_name, nullptr};
    int argc_ = 1;
    std::unique_ptr<QApplication> app_;
    bool quitRequested_ = false;
};

}  // namespace framework::qt
