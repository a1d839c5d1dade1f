// TWin32Platform, the framework's platform on the Win32 API: the message
// loop, the peers' factory, error reports and resources.
#pragma once

#include <memory>

#include "Direct2D.h"
#include "Platform.h"

namespace framework::win32 {

class TWin32Platform final : public TPlatform {
public:
    // Initialises COM and the common controls. Raises TPlatformError.
    TWin32Platform();
    ~TWin32Platform() override;

    void RunLoop() override;
    void Quit() override;
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override;
    std::unique_ptr<TMemoPeer> CreateMemoPeer(TMemo& Memo, TFormPeer& Parent) override;
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override;
    void ShowError(std::string_view Message) override;
    std::optional<std::string_view> FindDescription(std::string_view Name) override;

    // The Direct2D factories, made on first use. Raises TPlatformError.
    TDirect2D& Direct2D();

private:
    bool comInitialized_ = false;
    std::unique_ptr<TDirect2D> direct2D_;
};

}  // namespace framework::win32
