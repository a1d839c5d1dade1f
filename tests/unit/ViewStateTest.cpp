// SPDX-License-Identifier: MIT
// A control with state of a kind of its own, as a new control has: handed to
// its view through the one pair of state calls, and read back when the
// person changed it. The test platform's views keep every kind they are
// handed, apart, as each backend's view of that control shows it.
#include <gtest/gtest.h>

#include <variant>

#include "TestPlatform.h"
#include "ViewEvent.h"
#include "ViewState.h"
#include "framework/Form.h"

using namespace framework;

namespace {

// A control whose view shows a mark, which the person flips.
class TSwitch : public TControl {
public:
    explicit TSwitch(TComponent* AOwner) : TControl(AOwner) {}
    static const TViewState MarkState;  // a bool

    bool Marked() const { return marked_; }
    void SetMarked(bool AMarked) {
        if (TControlPeer* peer = Peer()) peer->SetState(MarkState, AMarked);
        marked_ = AMarked;
    }
    TNotifyEvent OnChange;

protected:
    void PeerCreated(TControlPeer& APeer) override { APeer.SetState(MarkState, marked_); }
    void PeerEvent(TViewEvent AEvent) override {
        if (AEvent != TViewEvent::Clicked) return;
        marked_ = std::get<bool>(Peer()->State(MarkState));
        OnChange(this);
    }

private:
    bool marked_ = false;
};

const TViewState TSwitch::MarkState{"Mark"};

TEST(ViewState, AKindOfTheControlsOwnReachesItsViewAndComesBack) {
    test::TTestHost host;
    TForm form(nullptr, &host);
    TSwitch& control = *new TSwitch(&form);
    control.SetParent(&form);
    control.SetMarked(true);  // no view yet: kept in the model
    form.Show();
    auto& view = static_cast<test::TTestControlPeer&>(*control.Peer());
    EXPECT_EQ(std::get<bool>(view.State(TSwitch::MarkState)), true) << "handed over when the view is made";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(view.State(TextState))) << "a kind never handed is none";
    EXPECT_EQ(view.Text(), "");

    int changes = 0;
    control.OnChange = {"", [&](TObject*) { ++changes; }};
    view.Change(TSwitch::MarkState, false, TViewEvent::Clicked);
    EXPECT_FALSE(control.Marked()) << "the person's change reaches the model";
    EXPECT_EQ(changes, 1);
    control.SetMarked(true);
    EXPECT_EQ(std::get<bool>(view.State(TSwitch::MarkState)), true) << "a later change reaches the view";
}

}  // namespace
