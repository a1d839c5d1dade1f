// SPDX-License-Identifier: MIT
#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "framework/Application.h"
#include "framework/Form.h"

namespace framework {

std::unique_ptr<TPlatform> CreatePlatform() { return std::make_unique<test::TTestPlatform>(); }

namespace test {

std::unique_ptr<TCanvasPeer> TTestFormPeer::CreateCanvas() {
    auto scene = std::make_unique<TRecordingCanvas>(static_cast<float>(form_.ClientWidth),
                                                    static_cast<float>(form_.ClientHeight));
    Scene = scene.get();
    return scene;
}

void TTestControlPeer::Type(std::string_view AText) {
    text_ += AText;
    CallGuarded(platform_, &control_, [this] { control_.PeerTextChanged(); });
}

void TTestPlatform::ShowError(std::string_view Message) noexcept {
    Errors.emplace_back(Message);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Message.size()), Message.data());
}

TTestPlatform& PlatformOf(const TApplication& AApplication) {
    return static_cast<TTestPlatform&>(AApplication.Platform());
}

}  // namespace test
}  // namespace framework

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
