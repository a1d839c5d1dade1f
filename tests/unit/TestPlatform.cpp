// SPDX-License-Identifier: MIT
#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "ViewEvent.h"
#include "framework/Application.h"
#include "framework/Errors.h"
#include "framework/Form.h"

namespace framework {

std::unique_ptr<TPlatform> CreatePlatform() {
    // Raised before anything is built, so a refused start leaves no platform behind to free.
    if (!test::RefuseToStart.empty()) throw TPlatformError(test::RefuseToStart);
    return std::make_unique<test::TTestPlatform>();
}

void ShowErrorWithoutPlatform(std::string_view Message) noexcept {
    // A string_view need not end in a null, so its length goes along as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "core_tests: %.*s\n", static_cast<int>(Message.size()), Message.data());
}

namespace test {

std::unique_ptr<TCanvasPeer> TTestFormPeer::CreateCanvas() {
    auto scene = std::make_unique<TRecordingCanvas>(static_cast<float>(form_.ClientWidth),
                                                    static_cast<float>(form_.ClientHeight));
    // Taken before ownership leaves with the return: the pointer holds only while the caller keeps
    // the canvas.
    Scene = scene.get();
    return scene;
}

void TTestFormPeer::SetCaption(std::string_view ACaption) {
    // Asked before the record changes, here and in the other setters: when Fault throws, the old
    // value stands.
    platform_.Request("SetCaption");
    Caption = ACaption;
}

void TTestFormPeer::Show(bool Activate) {
    platform_.Request("Show");
    Visible = true;
    // Showing without activation never takes activity away from a window that has it; Hide does.
    Active_ = Active_ || Activate;
}

void TTestFormPeer::SetTabOrder(const std::vector<TControlPeer*>& Peers) {
    platform_.Request("SetTabOrder");
    TabOrder = Peers;
    ViewsOrdered += static_cast<int>(Peers.size());
}

void TTestFormPeer::InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer* Next) {
    platform_.Request("InsertInTabOrder");
    // Previous must already be in TabOrder, as the + 1 steps past it; null means the front. With
    // A, C and Previous A, this points at C, and the new view lands between them.
    const auto at = Previous != nullptr ? std::find(TabOrder.begin(), TabOrder.end(), Previous) + 1 : TabOrder.begin();
    EXPECT_EQ(at == TabOrder.end() ? nullptr : *at, Next) << "Next is not the view after Previous";
    TabOrder.insert(at, &Peer);
    ++ViewsOrdered;
}

TTestControlPeer::~TTestControlPeer() {
    auto& window = static_cast<TTestFormPeer&>(Window);
    // Visible is the view's own flag and stays true in a hidden window, so both are checked.
    if (Visible && window.Visible) ++platform_.ViewsFreedInSight;
    if (window.Focus == this) window.Focus = nullptr;
}

void TTestControlPeer::SetBounds(const TRect& ABounds) {
    platform_.Request("SetBounds");
    Bounds = ABounds;
}

void TTestControlPeer::SetVisible(bool AVisible) {
    platform_.Request("SetVisible");
    Visible = AVisible;
}

void TTestControlPeer::SetState(const TViewState& Kind, const TViewValue& Value) {
    platform_.Request("Set" + std::string(Kind.Name));
    // Keyed by the kind's address, not its Name: reading back takes the same TViewState object.
    states_[&Kind] = Value;
}

TViewValue TTestControlPeer::State(const TViewState& Kind) const {
    const auto held = states_.find(&Kind);
    return held != states_.end() ? held->second : TViewValue();
}

void TTestControlPeer::SetFocus() {
    platform_.Request("SetFocus");
    static_cast<TTestFormPeer&>(Window).Focus = this;
}

void TTestControlPeer::Type(std::string_view AText) {
    Change(TextState, Text() + std::string(AText), TViewEvent::TextChanged);
}

void TTestControlPeer::Change(const TViewState& Kind, TViewValue Value, TViewEvent Event) {
    // Stored without a Request, as no core call made it, and before the report, because a
    // control's PeerEvent may read State back.
    states_[&Kind] = std::move(Value);
    ReportViewEvent(platform_, control_, Event);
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
