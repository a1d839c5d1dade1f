// SPDX-License-Identifier: MIT
#include "framework/Component.h"

#include <algorithm>
#include <cassert>

#include "Freeing.h"
#include "framework/Properties.h"

namespace framework {

namespace {
// Keeps a tree of owned components: each joins its owner's list when constructed, and its
// destructor deletes what it owns before leaving that list. A shared counter tells whether such
// freeing is under way.
int freeing = 0;  // the TFreeing objects alive: the framework runs on one thread
}  // namespace

TFreeing::TFreeing() noexcept { ++freeing; }
TFreeing::~TFreeing() { --freeing; }
bool Freeing() noexcept { return freeing > 0; }

const TClassInfo TObject::Class{"TObject", nullptr, {}};
const TClassInfo TComponent::Class{"TComponent", &TObject::Class, {}};

std::string_view TObject::ClassName() const { return ClassInfo().Name; }

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
    const TFreeing freeing;
    // Owned components go first, while components_ still exists for their destructors to erase
    // themselves from.
    DestroyComponents();
    if (owner_ != nullptr) {
        auto& siblings = owner_->components_;
        auto it = std::find(siblings.begin(), siblings.end(), this);
        assert(it != siblings.end());
        // DestroyComponents loops until the list is empty, so it relies on this erase to end.
        siblings.erase(it);
    }
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    // Searches direct children only; of two with the same name, the one added first is found.
    for (TComponent* c : components_)
        if (c->Name() == AName) return c;
    return nullptr;
}

void TComponent::DestroyComponents() {
    // Each delete unlinks the component from components_, newest first.
    const TFreeing freeing;
    while (!components_.empty()) delete components_.back();
}

}  // namespace framework
