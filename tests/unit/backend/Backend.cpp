// SPDX-License-Identifier: MIT
#include "Backend.h"

#include <gtest/gtest.h>

#include <memory>

#include "TestButton.h"

namespace framework::test {
namespace {

// The backend's platform, which also makes the views of the tests' own
// controls, as a backend's table of views would.
class TWithTestViews final : public TPlatform {
public:
    explicit TWithTestViews(TPlatform& ABackend) : backend_(ABackend) {}

    void RunLoop() override { backend_.RunLoop(); }
    void Quit() override { backend_.Quit(); }
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override { return backend_.CreateFormPeer(Form); }
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl& Control, TFormPeer& Parent) override {
        if (&Control.ClassInfo() == &TTestButton::Class) return MakeClickableView(Control, Parent);
        return backend_.CreateControlPeer(Control, Parent);
    }
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int Width, int Height) override {
        return backend_.CreateBitmapCanvas(Width, Height);
    }
    void ShowError(std::string_view Message) noexcept override { backend_.ShowError(Message); }
    std::optional<std::string_view> FindDescription(std::string_view Name) override {
        return backend_.FindDescription(Name);
    }
    std::vector<TRect> WorkAreas() override { return backend_.WorkAreas(); }

private:
    TPlatform& backend_;
};

std::unique_ptr<TPlatform> platform;
std::unique_ptr<TWithTestViews> withTestViews;
std::unique_ptr<TPlatformFormHost> host;

}  // namespace

TPlatform& BackendPlatform() { return *platform; }
TFormHost& BackendHost() { return *host; }

int RunBackendTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform = CreatePlatform();
    withTestViews = std::make_unique<TWithTestViews>(*platform);
    host = std::make_unique<TPlatformFormHost>(*withTestViews);
    const int status = RUN_ALL_TESTS();
    host.reset();
    withTestViews.reset();
    platform.reset();
    return status;
}

}  // namespace framework::test
