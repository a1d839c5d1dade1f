// SPDX-License-Identifier: MIT
// Where the focus keys take the keyboard focus: decided in the core, from the
// tab order, each control's FocusKind and visibility, for every backend.
#include <gtest/gtest.h>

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

class FocusKeys : public ::testing::TestWithParam<TFocusCase> {};

TEST_P(FocusKeys, MoveTheFocusWhereTheCoreDecides) {
    const TFocusCase& c = GetParam();
    test::TTestHost host;
    TForm form(nullptr, &host);
    std::vector<TControl*> controls{new TMemo(&form), new TControl(&form), new TMemo(&form), new TMemo(&form),
                                    new TMemo(&form)};
    // Parented last first: the tab order, not the order of parenting, counts.
    for (std::size_t i = controls.size(); i-- > 0;) {
        controls[i]->TabOrder = static_cast<int>(i);
        controls[i]->SetParent(&form);
    }
    controls[3]->SetVisible(false);
    form.Show();
    auto& window = static_cast<test::TTestFormPeer&>(*form.Peer());

    const bool used = FocusKeyPressed(host.Platform_, *controls[c.From], c.Key);
    EXPECT_EQ(used, c.To >= 0);
    EXPECT_EQ(window.Focus, c.To >= 0 ? controls[c.To]->Peer() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusKeys, ::testing::ValuesIn(focusCases),
                         [](const auto& info) { return std::string(info.param.Name); });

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
