// SPDX-License-Identifier: MIT
// Form descriptions: reading the text into a tree, applying a tree to a
// newly constructed form, and writing a component's properties back out.
// The grammar is in docs/form-format.md.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Errors.h"
#include "framework/Properties.h"

namespace framework {

class TComponent;
class TForm;
class TFormBindingTable;

// A place in a description; both count from 1, columns in characters.
struct TSourcePos {
    int Line = 1;
    int Column = 1;
};

struct TPropertyNode {
    std::string Name;  // "Position.X"
    TSourcePos NamePos;
    TValue Value;
    TSourcePos ValuePos;
};

struct TObjectNode {
    std::string Name;
    std::string ClassName;
    TSourcePos NamePos;
    TSourcePos ClassPos;
    std::vector<TPropertyNode> Properties;
    std::vector<TObjectNode> Children;
};

// A description read into a tree. Source names it in messages ("TFORM1").
struct TDescription {
    std::string Source;
    TObjectNode Root;
};

// What a reader accepts; beyond these it reports an error, not a crash.
struct TDescriptionLimits {
    std::size_t MaxBytes = 1 << 20;        // the whole text
    int MaxDepth = 32;                     // objects within objects
    std::size_t MaxStringBytes = 1 << 16;  // one string value, decoded
    std::size_t MaxNameLength = 255;       // a name; a property's dotted name, dots included
};

// Reads Text into a tree. Raises TDescriptionError at the first fault.
TDescription ReadDescription(std::string_view Source, std::string_view Text, const TDescriptionLimits& Limits = {});

// The faults of one description, for tools that list them all: the readers
// below record each fault here and go on at the next property or object.
struct TDescriptionFaults {
    std::size_t Limit = 50;  // at most this many are kept; the next one stops the reading
    std::vector<TDescriptionError> Faults;
    // The reading ended early: at the limit, or at a fault nothing after which
    // can be read (an object cut short by the end of the text, say).
    bool Stopped = false;
};

// Reads Text into a tree, recording each fault in Faults instead of raising
// and going on at the next property or object. An object whose first line
// could not be read is kept with an empty ClassName, so that what it holds
// is not taken for its parent's; the loaders skip it.
TDescription ReadDescription(std::string_view Source, std::string_view Text, TDescriptionFaults& Faults,
                             const TDescriptionLimits& Limits = {});

// Applies a description to a newly constructed form: checks the root's class
// against Bindings.ClassName, sets the form's properties, creates the child
// objects by class name with the form as owner and parent, sets theirs, then
// binds the form's fields and events by name. Does not fire OnCreate. Raises
// TDescriptionError naming the line, column and object at the first fault.
void LoadDescription(TForm& AForm, const TFormBindingTable& Bindings, const TDescription& Description);

// Checks a description against the framework's classes without a program's
// form class: what LoadDescription checks, except the root's class and the
// names bound by the form. Raises TDescriptionError.
void CheckDescription(const TDescription& Description);

// LoadDescription (with Bindings) or CheckDescription's loading into AForm
// (without: handlers stay unbound, fields are not looked for), recording each
// fault in Faults and going on with the next property or object; loads
// nothing when Faults already says the reading stopped. Then orders all of
// Faults, the reader's and its own, by their places in the text.
void LoadDescription(TForm& AForm, const TFormBindingTable* Bindings, const TDescription& Description,
                     TDescriptionFaults& Faults);

// Every published property of a component and of the components it owns,
// one per line, indented by ownership: the loaded tree as it stands.
std::string DumpComponent(const TComponent& AComponent);

// A class that a description may create by name.
struct TComponentClass {
    const TClassInfo* Info;
    TComponent* (*Create)(TComponent* AOwner);
};
// The creatable class of this name, or null.
const TComponentClass* FindComponentClass(std::string_view Name);
// The names of every creatable class.
std::vector<std::string_view> ComponentClassNames();

}  // namespace framework
