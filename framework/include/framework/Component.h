// SPDX-License-Identifier: MIT
// TObject, the root of the framework's classes, and TComponent, which adds a
// name and ownership. Also TNotifyEvent, the framework's event type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct TClassInfo;

// Root of every framework class.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClassInfo Class;
    // The class's published description: its name and its property table.
    virtual const TClassInfo& ClassInfo() const { return Class; }
    // The class name as the form description spells it ("TMemo").
    std::string_view ClassName() const;
};

// An event handler bound to an object: called with the object that fires it.
// Name is the handler's name when the form description bound it.
struct TNotifyEvent {
    std::string Name;
    std::function<void(TObject* Sender)> Handler;

    explicit operator bool() const { return static_cast<bool>(Handler); }
    void operator()(TObject* Sender) const {
        if (Handler) Handler(Sender);
    }
};

// Ownership, the one rule of the framework:
//   A component is constructed with its owner (AOwner, may be null) and is
//   registered among the owner's components. When the owner is freed it frees
//   every component it owns, newest first. A component freed before its owner
//   leaves the owner's list. A component without an owner belongs to whoever
//   made it, through a std::unique_ptr.
// So `new TMemo(form)` hands the memo to the form at once; nothing else ever
// deletes it. Everywhere else ownership is a std::unique_ptr or a value.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    static const TClassInfo Class;
    const TClassInfo& ClassInfo() const override { return Class; }

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    // Renames the component; its owner's FindComponent finds it by the new name.
    void SetName(std::string AName);

    // The components this one owns, oldest first.
    std::size_t ComponentCount() const { return components_.size(); }
    TComponent* Components(std::size_t Index) const { return components_.at(Index); }
    // The owned component with this name (the oldest, if several share it), or
    // null. Takes logarithmic time, so loading thousands of names stays cheap.
    TComponent* FindComponent(std::string_view AName) const;

    // Frees every owned component, newest first. Classes whose owned
    // components refer back to them (a form and its controls) call this first
    // thing in their own destructor, while they are still whole.
    void DestroyComponents();

private:
    // Orders owned components by name, then by when they joined their owner;
    // a bare name compares with every component of that name.
    struct TByName {
        using is_transparent = void;
        bool operator()(const TComponent* A, const TComponent* B) const;
        bool operator()(const TComponent* A, std::string_view B) const { return A->name_ < B; }
        bool operator()(std::string_view A, const TComponent* B) const { return A < B->name_; }
    };

    TComponent* owner_;
    std::string name_;
    std::uint64_t joined_ = 0;  // this component's place among its owner's, by age
    std::uint64_t nextJoined_ = 0;
    std::vector<TComponent*> components_;    // owned: see the rule above
    std::set<TComponent*, TByName> byName_;  // the same components, for FindComponent
};

}  // namespace framework
