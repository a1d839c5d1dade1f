// SPDX-License-Identifier: MIT
// TMyMemo and its stroke; the canvas rules it relies on.
#include <gtest/gtest.h>

#include <climits>

#include "TestPlatform.h"
#include "Unit1.h"
#include "framework/Canvas.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

TEST(MyMemo, PresetsItsTextAsOneLineAndJoinsItsOwner) {
    TForm form(nullptr);
    auto* memo = new TMyMemo(&form);
    EXPECT_EQ(memo->Text(), "123");
    EXPECT_EQ(memo->Lines(), std::vector<std::string>{"123"});
    EXPECT_EQ(memo->Owner(), &form);
    EXPECT_EQ(memo->Parent(), nullptr);
    EXPECT_EQ(memo->Canvas(), nullptr);
    EXPECT_EQ(memo->Position, (TPointF{0, 0}));
    EXPECT_EQ(memo->Width(), 50.0f);
    EXPECT_EQ(memo->Height(), 50.0f);
}

struct TCornerCase {
    TPointF Position;
    float Width, Height;
    TPointF P1, P2;
};

class CornerLineTest : public testing::TestWithParam<TCornerCase> {};

TEST_P(CornerLineTest, RunsFromTopLeftToBottomRightInParentCoordinates) {
    const TCornerCase& c = GetParam();
    TMemo memo(nullptr);
    memo.Position = c.Position;
    memo.Size.Width = c.Width;
    memo.Size.Height = c.Height;
    const TCornerLine line = CornerLine(memo);
    EXPECT_EQ(line.p1, c.P1);
    EXPECT_EQ(line.p2, c.P2);
}

INSTANTIATE_TEST_SUITE_P(Table, CornerLineTest,
                         testing::Values(TCornerCase{{0, 0}, 50, 50, {0, 0}, {50, 50}},
                                         TCornerCase{{120, 56}, 137, 65, {120, 56}, {257, 121}},
                                         TCornerCase{{-10, 2.5f}, 0, 1, {-10, 2.5f}, {-10, 3.5f}}));

// Width and Height are read through the virtual accessors.
TEST(CornerLine, UsesTheVirtualSize) {
    struct TWide : TMemo {
        using TMemo::TMemo;
        float GetWidth() const override { return 300; }
    };
    TWide memo(nullptr);
    EXPECT_EQ(CornerLine(memo).p2, (TPointF{300, 50}));
}

TEST(StrokeCornerLine, DrawsOneLightGreenLineThreeThickOnTheCanvas) {
    test::TTestPlatform platform;
    auto* recording = new test::TRecordingCanvas(100, 100);
    TCanvas canvas{std::unique_ptr<TCanvasPeer>(recording)};
    StrokeCornerLine(canvas, {1, 2}, {30, 40});
    const test::TRecordingCanvas& peer = *recording;
    ASSERT_EQ(peer.Lines.size(), 1u);
    EXPECT_EQ(peer.Lines[0].P1, (TPointF{1, 2}));
    EXPECT_EQ(peer.Lines[0].P2, (TPointF{30, 40}));
    EXPECT_EQ(peer.Lines[0].Color, 0xFF90EE90u);
    EXPECT_EQ(peer.Lines[0].Thickness, 3.0f);
    EXPECT_EQ(peer.Lines[0].Opacity, 1.0f);
    EXPECT_EQ(peer.EndedScenes, 1);
    EXPECT_FALSE(canvas.InScene());
}

// Shown in a shown form, the memo strokes on the form's scene.
TEST(MyMemo, StrokesOnTheSceneOfTheFormThatShowsIt) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    form.Show();
    struct TShownMyMemo : TMemo {
        explicit TShownMyMemo(TForm& AForm) : TMemo(&AForm) {
            SetParent(&AForm);
            const auto [p1, p2] = CornerLine(*this);
            StrokeCornerLine(*Canvas(), p1, p2);
        }
    };
    new TShownMyMemo(form);
    const test::TRecordingCanvas& scene = *static_cast<test::TTestFormPeer&>(*form.Peer()).Scene;
    ASSERT_EQ(scene.Lines.size(), 1u);
    EXPECT_EQ(scene.Lines[0].P2, (TPointF{50, 50}));
    EXPECT_EQ(scene.EndedScenes, 1);
    EXPECT_FALSE(form.Canvas()->InScene());
}

TEST(StrokeCornerLine, RefusedSceneRaisesTheRenderingError) {
    test::TTestPlatform platform;
    TBitmap empty(platform, 0, 10);
    try {
        StrokeCornerLine(empty.Canvas(), {0, 0}, {1, 1});
        FAIL() << "no error";
    } catch (const TCanvasError& e) {
        EXPECT_STREQ(e.what(), "It is not possible to perform rendering. BeginScene was not invoked.");
    }
}

TEST(Canvas, SceneRules) {
    test::TTestPlatform platform;
    TBitmap bitmap(platform, 1, 1);
    TCanvas& canvas = bitmap.Canvas();
    const TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::Black);
    EXPECT_THROW(canvas.DrawLine({0, 0}, {1, 1}, 1, brush), TCanvasError);
    EXPECT_TRUE(canvas.BeginScene());
    canvas.EndScene();
    canvas.EndScene();  // unbalanced: ignored
    EXPECT_THROW(canvas.DrawLine({0, 0}, {1, 1}, 1, brush), TCanvasError);

    TBitmap thin(platform, 5, 0);
    EXPECT_FALSE(thin.Canvas().BeginScene());
    EXPECT_THROW(TBitmap(platform, -1, 5), TCanvasError);
    EXPECT_NO_THROW(bitmap.Pixel(0, 0));
    for (auto [x, y] : {std::pair{1, 0}, {0, 1}, {-1, 0}, {0, -1}}) EXPECT_THROW(bitmap.Pixel(x, y), TCanvasError);
}

// OnChange follows one rule, shown or not: after every change of the text
// and only then.
TEST(Memo, OnChangeFiresForEveryChangeAndOnlyThenShownOrNot) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    TMemo& memo = *new TMemo(&form);
    memo.SetParent(&form);
    std::vector<std::string> seen;
    memo.OnChange = {"", [&](TObject* Sender) { seen.push_back(static_cast<TMemo*>(Sender)->Text()); }};

    memo.SetText("a");  // hidden: a change
    memo.SetText("a");  // the same text: none
    form.Show();        // showing: none
    memo.SetText("b");  // shown: a change
    memo.SetText("b");  // none
    auto& view = static_cast<test::TTestControlPeer&>(*memo.Peer());
    EXPECT_EQ(view.Text(), "b");
    view.Type("c");      // the person: a change
    memo.DestroyPeer();  // hiding: none, and the typed text stays
    memo.SetText("bc");  // none
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "bc"}));
    EXPECT_EQ(memo.Text(), "bc");
}

// The same exception from OnChange leaves SetText to its caller, but stops at
// the view's guard when the person typed, going to the platform's handler.
TEST(Memo, AnExceptionFromOnChangeGoesToTheCallerOrTheHandler) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    TMemo& memo = *new TMemo(&form);
    memo.SetParent(&form);
    form.Show();
    memo.OnChange = {"", [](TObject*) { throw TError("refused"); }};
    EXPECT_THROW(memo.SetText("x"), TError);
    EXPECT_EQ(memo.Text(), "x");
    static_cast<test::TTestControlPeer&>(*memo.Peer()).Type("y");
    EXPECT_EQ(host.Platform_.Errors, std::vector<std::string>{"refused"});
    EXPECT_EQ(memo.Text(), "xy");
}

struct TTabCase {
    const char* Name;
    std::vector<int> TabOrders;  // of the controls, in the order they were parented
    std::vector<int> Visits;     // the indices of the controls, in the order Tab visits them
};

class TabOrder : public testing::TestWithParam<TTabCase> {};

// The core decides the order once; the window is told it.
TEST_P(TabOrder, IsByTabOrderWithUnorderedLastAndTiesInParentOrder) {
    const TTabCase& c = GetParam();
    test::TTestHost host;
    TForm form(nullptr, &host);
    std::vector<TMemo*> memos;
    for (int order : c.TabOrders) {
        memos.push_back(new TMemo(&form));
        memos.back()->TabOrder = order;
        memos.back()->SetParent(&form);
    }
    form.Show();
    std::vector<TControlPeer*> expected;
    for (int i : c.Visits) expected.push_back(memos[static_cast<std::size_t>(i)]->Peer());
    EXPECT_EQ(static_cast<test::TTestFormPeer&>(*form.Peer()).TabOrder, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TabOrder,
                         testing::Values(TTabCase{"Given", {2, 0, 1}, {1, 2, 0}},
                                         TTabCase{"NoneGivenKeepsParentOrder", {-1, -1, -1}, {0, 1, 2}},
                                         TTabCase{"UnorderedLast", {-1, 1, 0}, {2, 1, 0}},
                                         TTabCase{"TiesInParentOrder", {1, 0, 1}, {1, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TBoundsCase {
    TPointF Position;
    float Width, Height, Scale;
    TRect Device;
};

class DeviceBounds : public testing::TestWithParam<TBoundsCase> {};

// Every backend gets the same device pixels: the edges rounded half away from
// zero, so neighbours neither overlap nor part.
TEST_P(DeviceBounds, RoundTheEdges) {
    const TBoundsCase& c = GetParam();
    EXPECT_EQ(ToDeviceRect(c.Position, c.Width, c.Height, c.Scale), c.Device);
}

INSTANTIATE_TEST_SUITE_P(Table, DeviceBounds,
                         testing::Values(TBoundsCase{{120, 56}, 137, 65, 1.0f, {120, 56, 137, 65}},
                                         TBoundsCase{{120, 56}, 137, 65, 1.5f, {180, 84, 206, 98}},
                                         TBoundsCase{{0.5f, 0}, 1, 1, 1.0f, {1, 0, 1, 1}},
                                         TBoundsCase{{-0.5f, 0}, 1, 1, 1.0f, {-1, 0, 2, 1}},
                                         TBoundsCase{{0.25f, 0}, 0.5f, 1, 1.5f, {0, 0, 1, 2}},
                                         TBoundsCase{{10, 10}, 0, 0, 2.0f, {20, 20, 0, 0}},
                                         // edges within an int, their distance past it
                                         TBoundsCase{{-1.5e9f, 0}, 3e9f, 1, 1.0f, {-1500000000, 0, INT_MAX, 1}}));

// A shown control's view is placed by that rule at the window's scale, and
// placed again when the scale changes.
TEST(Control, ViewFollowsTheWindowsScale) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    TMemo& memo = *new TMemo(&form);
    memo.Position = {120, 56};
    memo.Size = {137, 65, false};
    memo.SetParent(&form);
    form.Show();
    auto& view = static_cast<test::TTestControlPeer&>(*memo.Peer());
    EXPECT_EQ(view.Bounds, (TRect{120, 56, 137, 65}));
    EXPECT_TRUE(view.Visible);
    static_cast<test::TTestFormPeer&>(*form.Peer()).ScaleValue = 1.5f;
    form.PeerScaleChanged();
    EXPECT_EQ(view.Bounds, (TRect{180, 84, 206, 98}));
    memo.SetVisible(false);
    EXPECT_FALSE(view.Visible);
}

TEST(Form, WithoutAHostItCannotBeShown) {
    TForm form(nullptr);
    EXPECT_THROW(form.Show(), TPlatformError);
    EXPECT_EQ(form.Peer(), nullptr);
}

TEST(StrokeBrush, NewBrushDefaults) {
    const TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::LightGreen);
    EXPECT_EQ(brush.Thickness, 1.0f);
    EXPECT_EQ(brush.Cap, TStrokeCap::Flat);
    EXPECT_EQ(brush.Join, TStrokeJoin::Miter);
    EXPECT_EQ(brush.Dash, TStrokeDash::Solid);
}

}  // namespace
