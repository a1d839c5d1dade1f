// SPDX-License-Identifier: MIT
// TWin32Platform, the framework's platform on the Win32 API: the message
// loop, the views' factory, error reports and the descriptions carried as
// resources.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "Platform.h"
#include "Win32Canvas.h"

namespace framework::win32 {

class TWin32Platform final : public TPlatform {
public:
    // Initialises COM and the common controls. Raises TPlatformError.
    TWin32Platform();
    ~TWin32Platform() override;

    void RunLoop() override;
    void Quit() override;
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override;
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl& Control, TFormPeer& Parent) override;
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override;
    void ShowError(std::string_view Message) noexcept override;
    std::optional<std::string_view> FindDescription(std::string_view Name) override;
    // In logical units as forms are placed: a monitor keeps its origin, and
    // its size shrinks by its own scale.
    std::vector<TRect> WorkAreas() override;

    // The Direct2D factories, made on first use. Raises TPlatformError.
    TDirect2D& Direct2D();

private:
    bool comInitialized_ = false;
    std::unique_ptr<TDirect2D> direct2D_;
};

// The executable's resource Name of Type, or null when it carries none.
// Raises TPlatformError, naming What, when Windows could not look.
HRSRC FindOwnResource(const wchar_t* Name, const wchar_t* Type, const std::string& What);

}  // namespace framework::win32
