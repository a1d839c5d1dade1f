// SPDX-License-Identifier: MIT
#include "framework/Component.h"

#include <algorithm>
#include <cassert>
#include <iterator>

#include "Freeing.h"
#include "framework/Properties.h"

namespace framework {

namespace {
int freeing = 0;  // the TFreeing objects alive: the framework runs on one thread
}  // namespace

TFreeing::TFreeing() noexcept { ++freeing; }
TFreeing::~TFreeing() { --freeing; }
bool Freeing() noexcept { return freeing > 0; }

const TClassInfo TObject::Class{"TObject", nullptr, {}};
const TClassInfo TComponent::Class{"TComponent", &TObject::Class, {}};

std::string_view TObject::ClassName() const { return ClassInfo().Name; }

bool TComponent::TByName::operator()(const TComponent* A, const TComponent* B) const {
    const int order = A->name_.compare(B->name_);
    return order != 0 ? order < 0 : A->joined_ < B->joined_;
}

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_ == nullptr) return;
    joined_ = owner_->nextJoined_++;
    owner_->components_.push_back(this);
    try {
        owner_->byName_.insert(this);
    } catch (...) {
        owner_->components_.pop_back();  // no owner keeps a component that failed to join
        throw;
    }
}

TComponent::~TComponent() {
    const TFreeing freeing;
    DestroyComponents();
    if (owner_ != nullptr) {
        owner_->byName_.erase(this);
        // Owners free newest first, so the search from the back ends at once.
        auto& siblings = owner_->components_;
        auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        assert(it != siblings.rend());
        siblings.erase(std::next(it).base());
    }
}

void TComponent::SetName(std::string AName) {
    if (owner_ == nullptr) {
        name_ = std::move(AName);
        return;
    }
    // The node is taken out and put back under the new name: nothing to allocate, so nothing to fail.
    auto node = owner_->byName_.extract(this);
    name_ = std::move(AName);
    owner_->byName_.insert(std::move(node));
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    const auto it = byName_.lower_bound(AName);
    return it != byName_.end() && (*it)->name_ == AName ? *it : nullptr;
}

void TComponent::DestroyComponents() {
    // Each delete unlinks the component from components_, newest first.
    const TFreeing freeing;
    while (!components_.empty()) delete components_.back();
}

}  // namespace framework
