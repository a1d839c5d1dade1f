// SPDX-License-Identifier: MIT
// Where the focus keys take the keyboard focus: decided in the core, from the
// tab order, each control's FocusKind and visibility, for every backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TestPlatform.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

struct TFocusCase {
    const char* Name;
    int From;  // index into the controls below
    TFocusKey Key;
    int To;  // -1: the key stays in the control
};

// In tab order: Memo A (0), a static control (1) that never takes the
// focus, Memo B (2), a hidden memo (3), Memo C (4).
const TFocusCase focusCases[] = {
    {"TabTypesInAMemo", 0, TFocusKey::Tab, -1},
    {"ShiftTabTypesInAMemo", 2, TFocusKey::ShiftTab, -1},
    {"CtrlTabSkipsTheStaticControl", 0, TFocusKey::CtrlTab, 2},
    {"CtrlTabSkipsTheHiddenMemo", 2, TFocusKey::CtrlTab, 4},
    {"CtrlTabWrapsToTheFirst", 4, TFocusKey::CtrlTab, 0},
    {"CtrlShiftTabWrapsToTheLast", 0, TFocusKey::CtrlShiftTab, 4},
    {"CtrlShiftTabSkipsBack", 2, TFocusKey::CtrlShiftTab, 0},
};

// A shown form holding, in tab order: Memo A (0), a static control (1) that
// never takes the focus, Memo B (2), a hidden memo (3), Memo C (4).
struct TFocusForm {
    test::TTestHost Host;
    TForm Form{nullptr, &Host};
    std::vector<TControl*> Controls{new TMemo(&Form), new TControl(&Form), new TMemo(&Form), new TMemo(&Form),
                                    new TMemo(&Form)};

    TFocusForm() {
        // Parented last first: the tab order, not the order of parenting, counts.
        for (std::size_t i = Controls.size(); i-- > 0;) {
            Controls[i]->TabOrder = static_cast<int>(i);
            Controls[i]->SetParent(&Form);
        }
        Controls[3]->SetVisible(false);
        Form.Show();
    }
    TControlPeer* Focus() const { return static_cast<test::TTestFormPeer&>(*Form.Peer()).Focus; }
};

class FocusKeys : public ::testing::TestWithParam<TFocusCase> {};

TEST_P(FocusKeys, MoveTheFocusWhereTheCoreDecides) {
    const TFocusCase& c = GetParam();
    TFocusForm shown;
    const bool used = FocusKeyPressed(shown.Host.Platform_, *shown.Controls[c.From], c.Key);
    EXPECT_EQ(used, c.To >= 0);
    EXPECT_EQ(shown.Focus(), c.To >= 0 ? shown.Controls[c.To]->Peer() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusKeys, ::testing::ValuesIn(focusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// What befalls a control while one of the form's controls has the focus.
enum class TLoss { Hide, Free, Unparent, MoveToAnotherForm };

struct TFocusLossCase {
    const char* Name;
    int Focused;  // index into TFocusForm's controls
    TLoss Loss;
    int Lost;           // the control it befalls
    bool OthersHidden;  // Memo B and Memo C hidden first: no other can take the focus
    int To;             // the control that has the focus after it; -1: none
};

const TFocusLossCase focusLossCases[] = {
    {"HidingTheFocusedMemoMovesItOn", 2, TLoss::Hide, 2, false, 4},
    {"HidingTheLastWrapsToTheFirst", 4, TLoss::Hide, 4, false, 0},
    {"FreeingTheFocusedMemoMovesItOn", 2, TLoss::Free, 2, false, 4},
    {"TakingItFromItsFormMovesItOn", 0, TLoss::Unparent, 0, false, 2},
    {"MovingItToAnotherFormMovesItOn", 4, TLoss::MoveToAnotherForm, 4, false, 0},
    {"HidingAnotherLeavesItWhereItIs", 0, TLoss::Hide, 4, false, 0},
    {"FreeingAnotherLeavesItWhereItIs", 4, TLoss::Free, 2, false, 4},
    {"HidingTheLastThatCanTakeItLeavesNone", 0, TLoss::Hide, 0, true, -1},
    {"FreeingTheLastThatCanTakeItLeavesNone", 0, TLoss::Free, 0, true, -1},
};

class FocusLoss : public ::testing::TestWithParam<TFocusLossCase> {};

// The focus never stays in a view that is hidden or gone, where the person
// would type unseen or nowhere: it moves on in tab order, or leaves every view.
TEST_P(FocusLoss, MovesTheFocusOnFromAControlThatCannotKeepIt) {
    const TFocusLossCase& c = GetParam();
    TFocusForm shown;
    TForm other(nullptr, &shown.Host);
    other.Show();
    if (c.OthersHidden) {
        shown.Controls[2]->SetVisible(false);
        shown.Controls[4]->SetVisible(false);
    }
    shown.Controls[c.Focused]->Peer()->SetFocus();
    TControl* lost = shown.Controls[c.Lost];
    switch (c.Loss) {
        case TLoss::Hide:
            lost->SetVisible(false);
            break;
        case TLoss::Free:
            delete lost;
            break;
        case TLoss::Unparent:
            lost->SetParent(nullptr);
            break;
        case TLoss::MoveToAnotherForm:
            lost->SetParent(&other);
            break;
    }
    EXPECT_EQ(shown.Focus(), c.To >= 0 ? shown.Controls[c.To]->Peer() : nullptr);
    EXPECT_EQ(static_cast<test::TTestFormPeer&>(*other.Peer()).Focus, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusLoss, ::testing::ValuesIn(focusLossCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A form freed with a control in the focus frees its controls without
// passing the focus from one to the next: Memo C, freed first, would pass it
// to Memo A.
TEST(FocusLoss, NoneMovesWhileTheFormIsFreed) {
    auto shown = std::make_unique<TFocusForm>();
    shown->Controls[4]->Peer()->SetFocus();
    int focusMoves = 0;
    shown->Host.Platform_.Fault = [&](std::string_view Request) { focusMoves += Request == "SetFocus"; };
    shown.reset();
    EXPECT_EQ(focusMoves, 0);
}

// A control alone in its form keeps the focus, and one without a form too.
TEST(FocusKeys, StayWithAControlWithNoOther) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    auto* alone = new TMemo(&form);
    alone->SetParent(&form);
    form.Show();
    EXPECT_EQ(FocusTarget(*alone, TFocusKey::CtrlTab), alone);
    TMemo unparented(nullptr);
    EXPECT_EQ(FocusTarget(unparented, TFocusKey::CtrlShiftTab), &unparented);
}

}  // namespace
