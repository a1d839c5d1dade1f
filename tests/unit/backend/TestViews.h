// SPDX-License-Identifier: MIT
// The views of the tests' own controls, which the framework does not have,
// and a platform that makes them beside the backend's own: what the backend
// tests and the end-to-end focus program (tests/e2e/FocusProgram.cpp) show
// their forms on. Each backend implements the two views once, in
// <Backend>TestViews.cpp beside its Backend.h implementation.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform.h"

namespace framework::test {

// The view of a test-only clickable control (TTestButton) on Backend, the
// backend's real platform: the backend's base view given the toolkit's push
// button, reporting its clicks.
std::unique_ptr<TControlPeer> MakeClickableView(TPlatform& Backend, TControl& Control, TFormPeer& Window);

// A view of Control in Window made as a static text control's would be: the
// backend's base view given only the toolkit's label class and its styles.
std::unique_ptr<TControlPeer> MakeStaticView(TPlatform& Backend, TControl& Control, TFormPeer& Window);

// Backend, which also makes the views of the tests' own controls, as a
// backend's table of views would.
class TWithTestViews final : public TPlatform {
public:
    explicit TWithTestViews(TPlatform& ABackend) : backend_(ABackend) {}

    void RunLoop() override { backend_.RunLoop(); }
    void Quit() override { backend_.Quit(); }
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm& Form) override { return backend_.CreateFormPeer(Form); }
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl& Control, TFormPeer& Parent) override;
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

}  // namespace framework::test
