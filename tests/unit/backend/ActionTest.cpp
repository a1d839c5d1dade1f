// SPDX-License-Identifier: MIT
// What a person does to a form's views, alike on every backend: a click that
// reaches a handler bound from a description through the one channel every
// view reports through, and the keyboard focus moving in the order the core
// decides.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Backend.h"
#include "TestButton.h"
#include "framework/Description.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

// A form of the tests' own, laid out by a description as a program's is.
class TActionForm : public TForm {
public:
    TActionForm() : TForm(nullptr, &test::BackendHost()) {}

    static const FormBindings<TActionForm> Bindings;
    TMemo* Memo1 = nullptr;
    TMemo* Memo2 = nullptr;
    test::TTestButton* Button1 = nullptr;
    std::vector<TObject*> Clicks;

    void Button1Click(TObject* Sender) { Clicks.push_back(Sender); }
};

const FormBindings<TActionForm> TActionForm::Bindings{
    "TActionForm",
    {
        OwnClass<TActionForm, test::TTestButton>(),
        Field("Memo1", &TActionForm::Memo1),
        Field("Memo2", &TActionForm::Memo2),
        Field("Button1", &TActionForm::Button1),
        Handler("Button1Click", &TActionForm::Button1Click),
    },
};

// Two memos and a button, in the tab order Memo2, Button1, Memo1.
constexpr std::string_view actionDescription = R"(object ActionForm: TActionForm
  ClientWidth = 368
  ClientHeight = 180
  object Memo1: TMemo
    Position.X = 10.0
    Position.Y = 10.0
    Size.Width = 100.0
    Size.Height = 60.0
    TabOrder = 2
  end
  object Button1: TTestButton
    Position.X = 120.0
    Position.Y = 10.0
    Size.Width = 80.0
    Size.Height = 30.0
    Caption = 'Go'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Memo2: TMemo
    Position.X = 210.0
    Position.Y = 10.0
    Size.Width = 100.0
    Size.Height = 60.0
    TabOrder = 0
  end
end
)";

struct TLoadedForm {
    TActionForm Form;
    TLoadedForm() {
        LoadDescription(Form, TActionForm::Bindings, ReadDescription("TACTIONFORM", actionDescription));
        Form.Show();
    }
};

// A click, and Space pressed and let go (the toolkits' buttons click on the
// release), go from the toolkit's push button through the one channel to the
// handler the description bound, once, with the button as sender.
TEST(Click, ReachesTheHandlerTheDescriptionBound) {
    const struct {
        test::TAction Action;
        const char* Name;
    } cases[] = {
        {test::Click(), "a click"},
        {test::Press(test::TAction::TKey::Space), "Space"},
    };
    for (const auto& c : cases) {
        TLoadedForm loaded;
        test::TTestButton& button = *loaded.Form.Button1;
        ASSERT_NE(button.Peer(), nullptr);
        EXPECT_EQ(button.Peer()->Text(), "Go");
        button.Peer()->SetFocus();
        test::Act(*button.Peer(), c.Action);
        ASSERT_EQ(loaded.Form.Clicks.size(), 1u) << c.Name;
        EXPECT_EQ(loaded.Form.Clicks[0], &button) << c.Name;
    }
}

// The keyboard focus visits the controls in the core's tab order, wrapping:
// Tab and Shift+Tab from the button, Ctrl+Tab and Ctrl+Shift+Tab out of a
// memo, where Tab types a tab; a control that is not visible is skipped.
TEST(Focus, MovesInTheCoresTabOrderOnTheFocusKeys) {
    TLoadedForm loaded;
    TActionForm& form = loaded.Form;
    TControlPeer* memo1 = form.Memo1->Peer();
    TControlPeer* memo2 = form.Memo2->Peer();
    TControlPeer* button = form.Button1->Peer();
    const std::vector<TControlPeer*> views{memo1, memo2, button};
    using test::TAction;
    const struct {
        TAction Key;
        TControlPeer* Focused;
        const char* Step;
    } steps[] = {
        {test::Press(TAction::TKey::Tab), memo1, "Tab from the button"},
        {test::Press(TAction::TKey::Tab), memo1, "Tab in Memo1 types a tab"},
        {test::Press(TAction::TKey::Tab, true), memo1, "Shift+Tab in Memo1 types a tab"},
        {test::Press(TAction::TKey::Tab, false, true), memo2, "Ctrl+Tab out of Memo1 wraps to Memo2"},
        {test::Press(TAction::TKey::Tab, false, true), button, "Ctrl+Tab out of Memo2"},
        {test::Press(TAction::TKey::Tab, true), memo2, "Shift+Tab from the button"},
        {test::Press(TAction::TKey::Tab, true, true), memo1, "Ctrl+Shift+Tab out of Memo2 wraps to Memo1"},
        {test::Press(TAction::TKey::Tab, true, true), button, "Ctrl+Shift+Tab out of Memo1"},
    };
    button->SetFocus();
    ASSERT_EQ(test::FocusedView(views), button);
    for (const auto& step : steps) {
        test::Act(*test::FocusedView(views), step.Key);
        ASSERT_EQ(test::FocusedView(views), step.Focused) << step.Step;
    }
    EXPECT_EQ(form.Memo1->Text(), "\t\t") << "Tab and Shift+Tab typed in Memo1";

    form.Memo2->SetVisible(false);
    test::Act(*button, test::Press(TAction::TKey::Tab));
    EXPECT_EQ(test::FocusedView(views), memo1) << "Tab from the button skips the hidden Memo2";
    test::Act(*memo1, test::Press(TAction::TKey::Tab, false, true));
    EXPECT_EQ(test::FocusedView(views), button) << "Ctrl+Tab out of Memo1 skips the hidden Memo2";
}

// What befalls a control that has the keyboard focus.
enum class TLoss { Hide, Free, Unparent };

struct TFocusLossCase {
    const char* Name;
    int Focused;  // 0 Memo1, 1 Memo2, 2 Button1: it has the focus and loses it
    TLoss Loss;
    bool OthersHidden;  // the other two hidden first: none can take the focus
    int To;             // the control that has the focus after it; -1: none
};

// A hidden or freed view keeps no focus, where the person would type unseen
// or nowhere: it moves on in the core's tab order (Memo2, Button1, Memo1),
// or leaves every view when none can take it.
TEST(Focus, MovesOnFromAControlThatIsHiddenOrFreed) {
    const TFocusLossCase cases[] = {
        {"HidingTheFocusedMemo", 1, TLoss::Hide, false, 2},
        {"HidingTheLastWrapsToTheFirst", 0, TLoss::Hide, false, 1},
        {"FreeingTheFocusedButton", 2, TLoss::Free, false, 0},
        {"TakingTheFocusedMemoFromItsForm", 1, TLoss::Unparent, false, 2},
        {"HidingTheLastThatCanTakeIt", 0, TLoss::Hide, true, -1},
        {"FreeingTheLastThatCanTakeIt", 2, TLoss::Free, true, -1},
    };
    for (const TFocusLossCase& c : cases) {
        TLoadedForm loaded;
        TActionForm& form = loaded.Form;
        const std::vector<TControl*> controls{form.Memo1, form.Memo2, form.Button1};
        if (c.OthersHidden)
            for (TControl* other : controls)
                if (other != controls[c.Focused]) other->SetVisible(false);
        controls[c.Focused]->Peer()->SetFocus();
        std::vector<TControlPeer*> views;
        for (TControl* control : controls)
            if (control != controls[c.Focused]) views.push_back(control->Peer());
        ASSERT_EQ(test::FocusedView(views), nullptr) << c.Name;
        switch (c.Loss) {
            case TLoss::Hide:
                controls[c.Focused]->SetVisible(false);
                views.push_back(controls[c.Focused]->Peer());
                break;
            case TLoss::Free:
                delete controls[c.Focused];
                break;
            case TLoss::Unparent:
                controls[c.Focused]->SetParent(nullptr);
                break;
        }
        EXPECT_EQ(test::FocusedView(views), c.To >= 0 ? controls[c.To]->Peer() : nullptr) << c.Name;
    }
}

struct TCaptionCase {
    const char* Name;
    std::string Caption;
    std::string ButtonGets;  // what the toolkit's button is given
};

// A caption is shown as it is written, '&' an ampersand: both toolkits show
// "&&" as one, so a button is given each '&' doubled; a static text, which
// takes none as a marker, gets it as it is. Read back, it is as written.
TEST(Caption, IsShownAsWrittenAmpersandsIncluded) {
    const TCaptionCase cases[] = {
        {"None", "Go", "Go"},          {"One", "Save & exit", "Save && exit"},
        {"Marker", "&Open", "&&Open"}, {"Double", "a&&b", "a&&&&b"},
        {"Last", "R&", "R&&"},
    };
    TLoadedForm loaded;
    TControlPeer& button = *loaded.Form.Button1->Peer();
    const auto label = test::MakeStaticView(*loaded.Form.Memo1, *loaded.Form.Peer());
    for (const TCaptionCase& c : cases) {
        loaded.Form.Button1->SetCaption(c.Caption);
        EXPECT_EQ(test::NativeText(button), c.ButtonGets) << c.Name;
        EXPECT_EQ(button.Text(), c.Caption) << c.Name;
        label->SetText(c.Caption);
        EXPECT_EQ(test::NativeText(*label), c.Caption) << c.Name;
        EXPECT_EQ(label->Text(), c.Caption) << c.Name;
    }
}

}  // namespace
