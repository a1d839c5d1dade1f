// SPDX-License-Identifier: MIT
// A request to a window or a view that fails: the operation that made it
// raises and leaves the object as it was, the next try works, and freeing or
// unparenting never makes a view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TestPlatform.h"
#include "framework/Canvas.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

// Two shown forms, a memo shown in each, and a memo made but not shown.
struct TScene {
    // Declared before the forms, which hold its address: members are destroyed in reverse order,
    // so the host outlives both.
    test::TTestHost host;
    TForm form{nullptr, &host};
    TForm other{nullptr, &host};
    // Each memo is owned by the form passed to its constructor, so nothing here deletes it. The
    // order of creation counts too: in form's components, shown is at index 0 and loose at 1,
    // which unshown() relies on.
    TMemo& shown = *new TMemo(&form);
    TMemo& elsewhere = *new TMemo(&other);
    TMemo& loose = *new TMemo(&form);
    int changes = 0;

    TScene() {
        form.SetCaption("Form");
        shown.SetParent(&form);
        shown.SetText("kept");
        // Set after the text, so the setup isn't counted and changes is 0 when a test starts.
        shown.OnChange = {"", [this](TObject*) { ++changes; }};
        elsewhere.SetParent(&other);
        form.Show();
        other.Show();
    }
    // Makes every later request of that name raise until Fault is replaced, while requests of
    // other names pass. The lambda keeps a view of the name, not a copy, so the characters must
    // outlive it; string literals do.
    void failAt(std::string_view Failing) {
        host.Platform_.Fault = [Failing](std::string_view Request) {
            if (Request == Failing) throw TPlatformError("refused: " + std::string(Request));
        };
    }
};

// Act runs twice on the same scene, so it must find its objects again on the second run instead of
// making new ones.
struct TFailedRequest {
    const char* Name;
    const char* Request;                       // the request that fails
    std::function<void(TScene&)> Act;          // raises while it fails, works afterwards
    std::function<void(TScene&)> ExpectAsWas;  // checked after the failure
};

class FailedRequest : public testing::TestWithParam<TFailedRequest> {};

TEST_P(FailedRequest, LeavesTheObjectAsItWasAndTheNextTryWorks) {
    const TFailedRequest& c = GetParam();
    TScene scene;
    scene.failAt(c.Request);
    EXPECT_THROW(c.Act(scene), TPlatformError);
    // Runs with the fault still in place, so nothing it checks can have come from a later
    // successful request.
    c.ExpectAsWas(scene);
    scene.host.Platform_.Fault = nullptr;
    // Has no expectation of its own: an exception leaving it fails the test.
    c.Act(scene);
}

void expectUnparented(TScene& s) {
    EXPECT_EQ(s.loose.Parent(), nullptr);
    EXPECT_EQ(s.loose.Peer(), nullptr);
    // The one control left is shown; a count of 2 would mean that loose stayed in the list after
    // the failure.
    ASSERT_EQ(s.form.ControlCount(), 1u);
    EXPECT_EQ(s.form.Controls(0), &s.shown);
}

void parentLoose(TScene& s) { s.loose.SetParent(&s.form); }

// A form not shown yet, with a memo of its own.
struct TUnshown {
    TForm* form = nullptr;
    TMemo* memo = nullptr;
};
// Makes the form on the first call and returns the same one afterwards, so Act and its checks
// share it. The scene's form already owns two components, which puts this one at index 2. Another
// component owned by that form in TScene would take the index and make the cast below wrong.
TUnshown unshown(TScene& s) {
    if (s.form.ComponentCount() < 3) {
        auto* form = new TForm(&s.form, &s.host);
        (new TMemo(form))->SetParent(form);
    }
    auto* form = static_cast<TForm*>(s.form.Components(2));
    return {form, static_cast<TMemo*>(form->Controls(0))};
}

// The first field becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedRequest,
    testing::Values(TFailedRequest{"ParentNoView", "CreateControlPeer", parentLoose, expectUnparented},
                    TFailedRequest{"ParentViewNotPlaced", "SetBounds", parentLoose, expectUnparented},
                    TFailedRequest{"ParentTabOrder", "InsertInTabOrder", parentLoose, expectUnparented},
                    TFailedRequest{"MoveToAnotherShownForm", "CreateControlPeer",
                                   [](TScene& s) { s.elsewhere.SetParent(&s.form); },
                                   [](TScene& s) {
                                       EXPECT_EQ(s.elsewhere.Parent(), &s.other);
                                       // New views are still refused here, so a view that exists
                                       // is the one the memo had before the move.
                                       EXPECT_NE(s.elsewhere.Peer(), nullptr);
                                       ASSERT_EQ(s.other.ControlCount(), 1u);
                                       EXPECT_EQ(s.other.Controls(0), &s.elsewhere);
                                       EXPECT_EQ(s.form.ControlCount(), 1u);
                                   }},
                    TFailedRequest{"FirstShowNoView", "CreateControlPeer", [](TScene& s) { unshown(s).form->Show(); },
                                   [](TScene& s) {
                                       // The request refused is for the memo's view, yet the form
                                       // must not keep a window or a canvas either.
                                       EXPECT_EQ(unshown(s).form->Peer(), nullptr);
                                       EXPECT_FALSE(unshown(s).form->Visible());
                                       EXPECT_EQ(unshown(s).form->Canvas(), nullptr);
                                       EXPECT_EQ(unshown(s).memo->Peer(), nullptr);
                                   }},
                    TFailedRequest{"FirstShowWindow", "Show", [](TScene& s) { unshown(s).form->Show(); },
                                   [](TScene& s) {
                                       EXPECT_EQ(unshown(s).form->Peer(), nullptr);
                                       EXPECT_FALSE(unshown(s).form->Visible());
                                       EXPECT_EQ(unshown(s).memo->Peer(), nullptr);
                                   }},
                    TFailedRequest{"Visible", "SetVisible", [](TScene& s) { s.shown.SetVisible(false); },
                                   [](TScene& s) {
                                       EXPECT_TRUE(s.shown.Visible());
                                       // The control's flag and the view's are checked apart,
                                       // since a failure between the two updates could leave them
                                       // different.
                                       EXPECT_TRUE(static_cast<test::TTestControlPeer*>(s.shown.Peer())->Visible);
                                   }},
                    TFailedRequest{"Caption", "SetCaption", [](TScene& s) { s.form.SetCaption("Other"); },
                                   [](TScene& s) { EXPECT_EQ(s.form.Caption(), "Form"); }},
                    TFailedRequest{"Text", "SetText", [](TScene& s) { s.shown.SetText("new"); },
                                   [](TScene& s) {
                                       EXPECT_EQ(s.shown.Text(), "kept");
                                       EXPECT_EQ(s.shown.Peer()->Text(), "kept");
                                       // A refused text is no change, so OnChange must not have
                                       // fired.
                                       EXPECT_EQ(s.changes, 0);
                                   }}),
    [](const auto& info) { return std::string(info.param.Name); });

// With every view refused, a control that could not be shown, then its
// siblings, then the form are freed: none of it makes a view or raises.
TEST(FailedRequest, FreeingAndUnparentingMakeNoView) {
    // Held by pointer so that the whole scene can be freed inside the test, with the fault still
    // set.
    auto scene = std::make_unique<TScene>();
    scene->failAt("CreateControlPeer");
    EXPECT_THROW(parentLoose(*scene), TPlatformError);
    // Counted after the refused try, so it covers just the views made when the forms were shown.
    const int made = scene->host.Platform_.ViewsMade;
    auto& extra = *new TMemo(&scene->form);
    // This memo never had a parent: clearing it must be harmless.
    extra.SetParent(nullptr);
    scene->shown.SetParent(nullptr);
    // The form owns this memo and loose, so each must leave its owner when freed, or the reset
    // below would free it again.
    delete &extra;
    delete &scene->loose;
    scene->elsewhere.SetParent(nullptr);
    // Read before the reset, which frees the host and its counter as well.
    EXPECT_EQ(scene->host.Platform_.ViewsMade, made);
    scene.reset();
}

// A handler that fails inside a scene leaves it open; the guard that
// reports the failure ends it, and the next scene works.
TEST(FailedHandler, TheSceneItLeftOpenIsEndedAndTheNextWorks) {
    TScene s;
    TCanvas& canvas = *s.form.Canvas();
    const TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::LightGreen);
    s.shown.OnChange = {"", [&](TObject*) {
                            canvas.BeginScene();
                            canvas.DrawLine({0, 0}, {1, 1}, 1, brush);
                            throw TError("the handler failed mid-scene");
                        }};
    // Typing goes through the view, whose guard catches the exception, so none reaches this line.
    static_cast<test::TTestControlPeer&>(*s.shown.Peer()).Type("a");
    const test::TRecordingCanvas& surface = *static_cast<test::TTestFormPeer&>(*s.form.Peer()).Scene;
    EXPECT_FALSE(canvas.InScene());
    // The handler never calls EndScene, so this one end is the guard's.
    EXPECT_EQ(surface.EndedScenes, 1);
    EXPECT_EQ(s.host.Platform_.Errors, std::vector<std::string>{"the handler failed mid-scene"});
    // Asserted because drawing outside a scene raises, which would hide the real cause.
    ASSERT_TRUE(canvas.BeginScene());
    canvas.DrawLine({1, 1}, {2, 2}, 1, brush);
    canvas.EndScene();
    EXPECT_EQ(surface.EndedScenes, 2);
    // One line from the handler, drawn before it raised, and one from the scene above: ending the
    // broken scene keeps what was drawn in it.
    EXPECT_EQ(surface.Lines.size(), 2u);
}

}  // namespace
