#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/Memo.h"

namespace framework {

std::unique_ptr<TPlatform> CreatePlatform() { return std::make_unique<test::TTestPlatform>(); }

namespace test {

namespace {
class TTestFormPeer : public TFormPeer {
public:
    explicit TTestFormPeer(TForm& AForm) : form_(AForm) {}
    void SetCaption(std::string_view) override {}
    void Show() override {}
    void Hide() override {}
    float Scale() const override { return 1.0f; }
    std::unique_ptr<TCanvasPeer> CreateCanvas() override {
        return std::make_unique<TRecordingCanvas>(static_cast<float>(form_.ClientWidth),
                                                  static_cast<float>(form_.ClientHeight));
    }

private:
    TForm& form_;
};
}  // namespace

std::unique_ptr<TFormPeer> TTestPlatform::CreateFormPeer(TForm& Form) { return std::make_unique<TTestFormPeer>(Form); }

std::unique_ptr<TMemoPeer> TTestPlatform::CreateMemoPeer(TMemo& Memo, TFormPeer&) {
    return std::make_unique<TTestMemoPeer>(Memo);
}

void TTestMemoPeer::Type(std::string_view AText) {
    text_ += AText;
    try {
        memo_.PeerTextChanged();
    } catch (...) {
        Application->HandleException(&memo_);
    }
}

TTestPlatform& Platform() { return static_cast<TTestPlatform&>(Application->Platform()); }

}  // namespace test
}  // namespace framework

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    framework::Application->Initialize();
    return RUN_ALL_TESTS();
}

void framework::test::TTestPlatform::ShowError(std::string_view Message) {
    Errors.emplace_back(Message);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(Message.size()), Message.data());
}
