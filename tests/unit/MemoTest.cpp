// TMyMemo and its stroke; the canvas rules it relies on.
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "Unit1.h"
#include "framework/Canvas.h"
#include "framework/Errors.h"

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
    TBitmap bitmap(100, 100);
    TMemo memo(nullptr);
    memo.SetTempCanvas(&bitmap.Canvas());
    StrokeCornerLine(memo, {1, 2}, {30, 40});
    auto& peer = static_cast<test::TRecordingCanvas&>(bitmap.Canvas().Peer());
    ASSERT_EQ(peer.Lines.size(), 1u);
    EXPECT_EQ(peer.Lines[0].P1, (TPointF{1, 2}));
    EXPECT_EQ(peer.Lines[0].P2, (TPointF{30, 40}));
    EXPECT_EQ(peer.Lines[0].Color, 0xFF90EE90u);
    EXPECT_EQ(peer.Lines[0].Thickness, 3.0f);
    EXPECT_EQ(peer.Lines[0].Opacity, 1.0f);
    EXPECT_EQ(peer.EndedScenes, 1);
    EXPECT_FALSE(bitmap.Canvas().InScene());
}

TEST(StrokeCornerLine, RefusedSceneRaisesTheRenderingError) {
    TBitmap empty(0, 10);
    TMemo memo(nullptr);
    memo.SetTempCanvas(&empty.Canvas());
    try {
        StrokeCornerLine(memo, {0, 0}, {1, 1});
        FAIL() << "no error";
    } catch (const TCanvasError& e) {
        EXPECT_STREQ(e.what(), "It is not possible to perform rendering. BeginScene was not invoked.");
    }
}

TEST(Canvas, SceneRules) {
    TBitmap bitmap(1, 1);
    TCanvas& canvas = bitmap.Canvas();
    const TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::Black);
    EXPECT_THROW(canvas.DrawLine({0, 0}, {1, 1}, 1, brush), TCanvasError);
    EXPECT_TRUE(canvas.BeginScene());
    canvas.EndScene();
    canvas.EndScene();  // unbalanced: ignored
    EXPECT_THROW(canvas.DrawLine({0, 0}, {1, 1}, 1, brush), TCanvasError);

    TBitmap thin(5, 0);
    EXPECT_FALSE(thin.Canvas().BeginScene());
    EXPECT_THROW(TBitmap(-1, 5), TError);
    EXPECT_THROW(bitmap.Pixel(1, 0), TError);
}

TEST(StrokeBrush, NewBrushDefaults) {
    const TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::LightGreen);
    EXPECT_EQ(brush.Thickness, 1.0f);
    EXPECT_EQ(brush.Cap, TStrokeCap::Flat);
    EXPECT_EQ(brush.Join, TStrokeJoin::Miter);
    EXPECT_EQ(brush.Dash, TStrokeDash::Solid);
}

}  // namespace
