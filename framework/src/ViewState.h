// SPDX-License-Identifier: MIT
// What a model hands its view beyond its place and visibility (a text, a
// check mark), part of the seam: one kind of state is one constant, and its
// value one of a few types. Only the views and the controls that hand state
// include it; a control declares the kinds of its own beside its class, so a
// new kind rebuilds that control and its views and nothing else.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace framework {

// A kind of state a view may show. Each kind is one constant, known by its
// address: a control's own are static members of its class, declared in its
// header beside Class (TCheckBox::CheckedState); Name only says which it is.
struct TViewState {
    std::string_view Name;
};

// The text a view shows (a std::string): its label or caption, or what the
// person edits in it. The base views of every backend show it.
inline constexpr TViewState TextState{"Text"};

// The value of a kind of state: none (a view that does not show the kind),
// a mark, a number or an index, a text.
class TViewValue : public std::variant<std::monostate, bool, int, std::string> {
public:
    using variant::variant;
};

}  // namespace framework
