// SPDX-License-Identifier: MIT
// Ownership: an owner frees what it owns, newest first; a component freed
// early leaves its owner's list; parenthood is separate and owns nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

std::vector<std::string> freed;

class TTracked : public TMemo {
public:
    TTracked(TComponent* AOwner, std::string AName) : TMemo(AOwner) { SetName(std::move(AName)); }
    ~TTracked() override { freed.push_back(Name()); }
};

class Ownership : public testing::Test {
protected:
    void SetUp() override { freed.clear(); }
};

TEST_F(Ownership, OwnerFreesWhatItOwnsNewestFirst) {
    auto owner = std::make_unique<TTracked>(nullptr, "owner");
    auto* a = new TTracked(owner.get(), "a");
    new TTracked(owner.get(), "b");
    new TTracked(a, "a.child");
    ASSERT_EQ(owner->ComponentCount(), 2u);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(a->Owner(), owner.get());

    owner.reset();  // each component's own destructor runs before it frees what it owns
    EXPECT_EQ(freed, (std::vector<std::string>{"owner", "b", "a", "a.child"}));
}

TEST_F(Ownership, ComponentFreedEarlyLeavesItsOwnersList) {
    TTracked owner(nullptr, "owner");
    auto* a = new TTracked(&owner, "a");
    auto* b = new TTracked(&owner, "b");
    delete a;
    ASSERT_EQ(owner.ComponentCount(), 1u);
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.FindComponent("a"), nullptr);
    EXPECT_EQ(owner.FindComponent("b"), b);
}

TEST_F(Ownership, ConstructorThatRaisesLeavesNothingInTheOwner) {
    struct TFailing : TMemo {
        explicit TFailing(TComponent* AOwner) : TMemo(AOwner) { throw std::runtime_error("no"); }
    };
    TForm form(nullptr);
    EXPECT_THROW(new TFailing(&form), std::runtime_error);
    EXPECT_EQ(form.ComponentCount(), 0u);
}

TEST_F(Ownership, ParenthoodIsSeparateFromOwnership) {
    auto form = std::make_unique<TForm>(nullptr);
    TTracked outsider(nullptr, "outsider");  // shown by the form, owned by the test
    auto* owned = new TTracked(form.get(), "owned");
    outsider.SetParent(form.get());
    EXPECT_EQ(owned->Parent(), nullptr);
    EXPECT_EQ(form->ControlCount(), 1u);

    form.reset();  // frees what it owns, and only unparents the rest
    EXPECT_EQ(freed, (std::vector<std::string>{"owned"}));
    EXPECT_EQ(outsider.Parent(), nullptr);
}

TEST_F(Ownership, ControlFreedFirstLeavesItsParent) {
    TForm form(nullptr);
    auto* m = new TMemo(&form);
    m->SetParent(&form);
    delete m;
    EXPECT_EQ(form.ControlCount(), 0u);
}

// FindComponent keeps up with every change of names: renames, components
// freed early, several of one name (the oldest is found), the empty name.
TEST_F(Ownership, FindComponentFollowsNamesAsTheyChange) {
    TForm owner(nullptr);
    auto* a = new TMemo(&owner);
    auto* b = new TMemo(&owner);
    auto* c = new TMemo(&owner);
    EXPECT_EQ(owner.FindComponent(""), a);
    b->SetName("x");
    c->SetName("y");
    EXPECT_EQ(owner.FindComponent(""), a);
    EXPECT_EQ(owner.FindComponent("x"), b);
    a->SetName("x");  // renamed after b, yet older
    EXPECT_EQ(owner.FindComponent("x"), a);
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    delete a;
    EXPECT_EQ(owner.FindComponent("x"), b);
    b->SetName("z");
    EXPECT_EQ(owner.FindComponent("x"), nullptr);
    EXPECT_EQ(owner.FindComponent("z"), b);
    EXPECT_EQ(owner.FindComponent("y"), c);
    EXPECT_EQ(owner.FindComponent("Y"), nullptr);  // names are compared exactly
    EXPECT_EQ(c->FindComponent("y"), nullptr);     // only owned components are found
}

}  // namespace
