// SPDX-License-Identifier: MIT
// TMyMemo and its stroke; the canvas rules it relies on.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>

#include "TestPlatform.h"
#include "Unit1.h"
#include "framework/Canvas.h"
#include "framework/Description.h"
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

// A memo of the form's, with its tab order, shown in it.
TMemo* addMemo(TForm& AForm, int ATabOrder) {
    auto* memo = new TMemo(&AForm);
    memo->TabOrder = ATabOrder;
    memo->SetParent(&AForm);
    return memo;
}

// The views of Memos at the indices Visits names, in that order.
std::vector<TControlPeer*> viewsAt(const std::vector<TMemo*>& Memos, const std::vector<int>& Visits) {
    std::vector<TControlPeer*> views;
    views.reserve(Visits.size());
    for (int i : Visits) views.push_back(Memos[static_cast<std::size_t>(i)]->Peer());
    return views;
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
    for (int order : c.TabOrders) memos.push_back(addMemo(form, order));
    form.Show();
    EXPECT_EQ(static_cast<test::TTestFormPeer&>(*form.Peer()).TabOrder, viewsAt(memos, c.Visits));
}

INSTANTIATE_TEST_SUITE_P(Table, TabOrder,
                         testing::Values(TTabCase{"Given", {2, 0, 1}, {1, 2, 0}},
                                         TTabCase{"NoneGivenKeepsParentOrder", {-1, -1, -1}, {0, 1, 2}},
                                         TTabCase{"UnorderedLast", {-1, 1, 0}, {2, 1, 0}},
                                         TTabCase{"TiesInParentOrder", {1, 0, 1}, {1, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TAddedCase {
    const char* Name;
    std::vector<int> TabOrders;                      // of the controls shown with the form
    std::function<void(std::vector<TMemo*>&)> Then;  // done to them once the form is shown
    int AddedTabOrder;                               // of the control given to the shown form
    std::vector<int> Visits;                         // the added control is the last index
    int ViewsOrdered;                                // what the addition cost the window
};

class AddedToAShownForm : public testing::TestWithParam<TAddedCase> {};

// A control given to a shown form takes its place in the window's order
// alone; the whole order is told again only when the others moved in it.
TEST_P(AddedToAShownForm, TakesItsPlaceInTheTabOrderAlone) {
    const TAddedCase& c = GetParam();
    test::TTestHost host;
    TForm form(nullptr, &host);
    std::vector<TMemo*> memos;
    for (int order : c.TabOrders) memos.push_back(addMemo(form, order));
    form.Show();
    if (c.Then) c.Then(memos);
    auto& window = static_cast<test::TTestFormPeer&>(*form.Peer());
    const int before = window.ViewsOrdered;
    memos.push_back(addMemo(form, c.AddedTabOrder));
    EXPECT_EQ(window.TabOrder, viewsAt(memos, c.Visits));
    EXPECT_EQ(window.ViewsOrdered - before, c.ViewsOrdered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddedToAShownForm,
    testing::Values(
        TAddedCase{"Last", {-1, -1, -1}, nullptr, -1, {0, 1, 2, 3}, 1},
        TAddedCase{"First", {1, 2, 3}, nullptr, 0, {3, 0, 1, 2}, 1},
        TAddedCase{"Between", {0, 2, 4}, nullptr, 3, {0, 1, 3, 2}, 1},
        TAddedCase{
            "AfterATabOrderChanged", {0, 1, 2}, [](auto& memos) { memos[0]->TabOrder = 5; }, -1, {1, 2, 0, 3}, 4},
        TAddedCase{"AfterAControlLeft", {0, 1, 2}, [](auto& memos) { memos[1]->SetParent(nullptr); }, 1, {0, 3, 2}, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TFreedCase {
    const char* Name;
    bool OwnedByTheForm;  // or by a component that outlives it
    std::function<void(std::unique_ptr<TForm>&, std::vector<TMemo*>&)> Free;
    int ViewsFreedInSight;
};

class LeavingAShownForm : public testing::TestWithParam<TFreedCase> {};

// A form freed hides its window before its views go, so no view uncovers the
// ones under it on the way out; a control leaving a form that stays goes in
// sight, and the form is not closed either way.
TEST_P(LeavingAShownForm, ViewsGoInSightOnlyFromAFormThatStays) {
    const TFreedCase& c = GetParam();
    test::TTestHost host;
    TComponent elsewhere(nullptr);
    auto form = std::make_unique<TForm>(nullptr, &host);
    std::vector<TMemo*> memos;
    for (int i = 0; i < 3; ++i) {
        memos.push_back(new TMemo(c.OwnedByTheForm ? static_cast<TComponent*>(form.get()) : &elsewhere));
        memos.back()->SetParent(form.get());
    }
    form->Show();
    c.Free(form, memos);
    EXPECT_EQ(host.Platform_.ViewsFreedInSight, c.ViewsFreedInSight);
    EXPECT_TRUE(host.Closed.empty());
    if (form) {
        EXPECT_TRUE(static_cast<test::TTestFormPeer&>(*form->Peer()).Visible);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeavingAShownForm,
    testing::Values(TFreedCase{"FormFreed", true, [](auto& form, auto&) { form.reset(); }, 0},
                    TFreedCase{"FormFreedShowingControlsOwnedElsewhere", false, [](auto& form, auto&) { form.reset(); },
                               0},
                    TFreedCase{"ControlFreed", true, [](auto&, auto& memos) { delete memos[1]; }, 1},
                    TFreedCase{"ControlTakenOut", false, [](auto&, auto& memos) { memos[1]->SetParent(nullptr); }, 1}),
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

// What the person typed, and nothing has read yet, stays in the memo however
// its view goes, and the next view shows it.
struct TViewGoneCase {
    const char* Name;
    // Takes the memo's view away: Form shows the memo, Other is shown and empty.
    std::function<void(TMemo& Memo, std::unique_ptr<TForm>& Form, TForm& Other)> Remove;
    friend void PrintTo(const TViewGoneCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class TypedText : public testing::TestWithParam<TViewGoneCase> {};

TEST_P(TypedText, StaysInTheMemoWhenItsViewGoes) {
    test::TTestHost host;
    TForm other(nullptr, &host);
    other.Show();
    auto form = std::make_unique<TForm>(nullptr, &host);
    TMemo memo(nullptr);  // owned by the test, shown by the form
    memo.SetText("a");
    memo.SetParent(form.get());
    form->Show();
    static_cast<test::TTestControlPeer&>(*memo.Peer()).Type("bc");

    GetParam().Remove(memo, form, other);
    EXPECT_EQ(memo.Text(), "abc");
    memo.SetParent(&other);
    ASSERT_NE(memo.Peer(), nullptr) << "given to a shown form, the memo is shown";
    EXPECT_EQ(&static_cast<test::TTestControlPeer&>(*memo.Peer()).Window, other.Peer());
    EXPECT_EQ(memo.Peer()->Text(), "abc");
}

INSTANTIATE_TEST_SUITE_P(Table, TypedText,
                         testing::Values(TViewGoneCase{"LeavingItsForm",
                                                       [](TMemo& Memo, auto&, TForm&) {
                                                           Memo.SetParent(nullptr);
                                                           EXPECT_EQ(Memo.Peer(), nullptr);
                                                       }},
                                         TViewGoneCase{
                                             "MovingToAnotherShownForm",
                                             [](TMemo& Memo, auto&, TForm& Other) { Memo.SetParent(&Other); }},
                                         TViewGoneCase{"ItsFormFreed",
                                                       [](TMemo& Memo, auto& Form, TForm&) {
                                                           Form.reset();
                                                           EXPECT_EQ(Memo.Parent(), nullptr);
                                                           EXPECT_EQ(Memo.Peer(), nullptr)
                                                               << "a view of a window that is gone";
                                                       }},
                                         TViewGoneCase{"ItsViewDestroyed",
                                                       [](TMemo& Memo, auto&, TForm&) {
                                                           Memo.DestroyPeer();
                                                           EXPECT_EQ(Memo.Peer(), nullptr);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A control given to a form that is already shown gets its view at once: in
// that window, placed, shown, and in the tab order after the others.
TEST(Control, GivenToAShownFormIsShownAtOnce) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    TMemo& first = *new TMemo(&form);
    first.SetParent(&form);
    form.Show();
    TMemo& added = *new TMemo(&form);
    added.Position = {10, 20};
    added.Size = {30, 40, false};
    added.SetParent(&form);
    ASSERT_NE(added.Peer(), nullptr);
    const auto& view = static_cast<test::TTestControlPeer&>(*added.Peer());
    EXPECT_EQ(&view.Window, form.Peer());
    EXPECT_EQ(view.Bounds, (TRect{10, 20, 30, 40}));
    EXPECT_TRUE(view.Visible);
    EXPECT_EQ(static_cast<test::TTestFormPeer&>(*form.Peer()).TabOrder,
              (std::vector<TControlPeer*>{first.Peer(), added.Peer()}));
}

struct TVisibilityCase {
    const char* Name;
    const char* MemoProperties;                 // written in Memo1's object in the description
    std::optional<bool> BeforeShow, AfterShow;  // what Visible is set to, if anything
    bool Shown;
    friend void PrintTo(const TVisibilityCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

class Visibility : public testing::TestWithParam<TVisibilityCase> {};

// The view shows what Visible says, wherever it was said.
TEST_P(Visibility, OfTheViewIsTheControls) {
    const TVisibilityCase& c = GetParam();
    test::TTestHost host;
    TForm1 form(nullptr, &host);
    LoadDescription(form, TForm1::Bindings,
                    ReadDescription("TFORM1", std::string("object Form1: TForm1\n  object Memo1: TMemo\n") +
                                                  c.MemoProperties + "\n  end\nend\n"));
    if (c.BeforeShow) form.Memo1->SetVisible(*c.BeforeShow);
    form.Show();
    if (c.AfterShow) form.Memo1->SetVisible(*c.AfterShow);
    EXPECT_EQ(form.Memo1->Visible(), c.Shown);
    ASSERT_NE(form.Memo1->Peer(), nullptr);
    EXPECT_EQ(static_cast<test::TTestControlPeer&>(*form.Memo1->Peer()).Visible, c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Table, Visibility,
                         testing::Values(TVisibilityCase{"ByDefault", "", {}, {}, true},
                                         TVisibilityCase{"HiddenInTheDescription", "Visible = False", {}, {}, false},
                                         TVisibilityCase{"HiddenBeforeShow", "", false, {}, false},
                                         TVisibilityCase{"HiddenWhenShown", "", {}, false, false},
                                         TVisibilityCase{"HiddenThenShown", "Visible = False", {}, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The window's title is the caption, set before the window was made or after;
// the window is shown and hidden with the form.
TEST(Form, TheWindowShowsTheCaptionAndTheVisibility) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    form.SetCaption("before");
    form.Show();
    auto& window = static_cast<test::TTestFormPeer&>(*form.Peer());
    EXPECT_EQ(window.Caption, "before");
    EXPECT_TRUE(window.Visible);
    form.SetCaption("after");
    EXPECT_EQ(window.Caption, "after");
    form.Close();
    EXPECT_FALSE(window.Visible);
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_TRUE(window.Visible);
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
