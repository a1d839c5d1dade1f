// SPDX-License-Identifier: MIT
// Applies a description's tree to a newly constructed form: properties
// through each class's table, children through the class registry, fields
// and events through the form's bindings. The first fault raises, naming the
// place and the object; the caller frees the partly built form.
#include <algorithm>
#include <cctype>

#include "framework/Description.h"
#include "framework/Form.h"

namespace framework {

namespace {

std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "; did you mean 'X'?" for the closest candidate, when one is close enough.
std::string suggestion(std::string_view wrong, const std::vector<std::string_view>& candidates) {
    std::string_view best;
    std::size_t bestDistance = std::max<std::size_t>(2, wrong.size() / 3) + 1;
    for (std::string_view c : candidates) {
        // Lengths this far apart cannot come closer: no table to fill.
        const std::size_t apart = wrong.size() > c.size() ? wrong.size() - c.size() : c.size() - wrong.size();
        if (apart >= bestDistance) continue;
        const std::size_t d = editDistance(wrong, c);
        if (d < bestDistance) best = c, bestDistance = d;
    }
    return best.empty() ? std::string() : "; did you mean '" + std::string(best) + "'?";
}

// Thrown when the list of faults is full: the load ends there.
struct TStop {};

// A name from the description, as a message quotes it.
std::string quoted(std::string_view name) { return "'" + ShortForMessage(name) + "'"; }

class TLoader {
public:
    // With faults, each fault is recorded there and the load goes on with
    // the next property or object; without, the first fault raises.
    TLoader(TForm& form, const TFormBindingTable* bindings, const TDescription& description,
            TDescriptionFaults* faults = nullptr)
        : form_(form), bindings_(bindings), source_(description.Source), faults_(faults) {}

    void Load(const TObjectNode& root) {
        if (root.ClassName.empty()) return;  // its first line was unreadable: already reported
        const std::string formClass = bindings_ ? std::string(bindings_->ClassName) : root.ClassName;
        const std::string where = "in " + ShortForMessage(root.Name) + " (" + ShortForMessage(formClass) + "): ";
        recovering([&] {
            if (bindings_ && root.ClassName != bindings_->ClassName)
                fail(root.ClassPos,
                     where + "expected the form class '" + formClass + "', found " + quoted(root.ClassName));
        });
        form_.SetName(root.Name);
        applyProperties(form_, root, where);
        bool skipped = false;
        std::vector<std::string_view> refused;
        for (const TObjectNode& child : root.Children) {
            skipped = skipped || child.ClassName.empty();
            if (!recovering([&] { createChild(child, ShortForMessage(root.Name)); })) refused.push_back(child.Name);
        }
        // An object skipped or refused for a fault would be reported again as
        // a missing field.
        if (bindings_ && !skipped) bindFields(root, where, refused);
    }

private:
    [[noreturn]] void fail(TSourcePos pos, const std::string& message) const {
        throw TDescriptionError(source_, pos.Line, pos.Column, message);
    }

    // Runs one step of the load; with faults recorded, its fault is recorded
    // and the load goes on. Returns whether the step had no fault.
    template <class F>
    bool recovering(F&& step) {
        if (faults_ == nullptr) {
            step();
            return true;
        }
        try {
            step();
            return true;
        } catch (const TDescriptionError& e) {
            if (faults_->Faults.size() >= faults_->Limit) {
                faults_->Stopped = true;
                throw TStop{};
            }
            faults_->Faults.push_back(e);
        }
        return false;
    }

    void createChild(const TObjectNode& node, const std::string& parentPath) {
        if (node.ClassName.empty()) return;  // its first line was unreadable: already reported
        const std::string path = parentPath + "." + ShortForMessage(node.Name);
        const std::string where = "in " + path + " (" + ShortForMessage(node.ClassName) + "): ";
        const TComponentClass* cls = FindComponentClass(node.ClassName);
        TComponentClass ownClass{};
        if (cls == nullptr && bindings_ != nullptr)
            for (const TFormBinding& b : bindings_->Bindings)
                if (b.Create != nullptr && b.FieldClass->Name == node.ClassName) {
                    ownClass = {b.FieldClass, b.Create};
                    cls = &ownClass;
                }
        if (cls == nullptr)
            fail(node.ClassPos,
                 where + "unknown class " + quoted(node.ClassName) + suggestion(node.ClassName, ComponentClassNames()));
        if (form_.FindComponent(node.Name) != nullptr || node.Name == form_.Name())
            fail(node.NamePos, where + "the name " + quoted(node.Name) + " is already taken");
        recovering([&] {
            if (!node.Children.empty())
                fail(node.Children.front().NamePos, "in " + path + "." + ShortForMessage(node.Children.front().Name) +
                                                        ": a " + node.ClassName + " cannot hold other objects");
        });

        TComponent* component = cls->Create(&form_);  // owned by the form, freed with it on failure
        component->SetName(node.Name);
        if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(&form_);
        applyProperties(*component, node, where);
    }

    void applyProperties(TComponent& target, const TObjectNode& node, const std::string& where) {
        for (const TPropertyNode& prop : node.Properties) recovering([&] { applyProperty(target, node, prop, where); });
    }

    void applyProperty(TComponent& target, const TObjectNode& node, const TPropertyNode& prop,
                       const std::string& where) {
        const TClassInfo& info = target.ClassInfo();
        const TPropertyInfo* property = info.FindProperty(prop.Name);
        if (property == nullptr) {
            std::vector<std::string_view> names;
            for (const TPropertyInfo* p : info.AllProperties()) names.push_back(p->Name);
            fail(prop.NamePos, where + "unknown property " + quoted(prop.Name) + suggestion(prop.Name, names));
        }
        // Only known names get this far and a repeat fails (recorded faults
        // are at most Limit), so this scan is bounded by the size of the
        // class's table, not of the text.
        for (const TPropertyNode* earlier = node.Properties.data(); earlier != &prop; ++earlier)
            if (earlier->Name == prop.Name)
                fail(prop.NamePos, where + "property " + quoted(prop.Name) + " is already set at line " +
                                       std::to_string(earlier->NamePos.Line));
        if (property->SetEvent) {
            property->SetEvent(target, handlerFor(prop, where));
            return;
        }
        try {
            property->Set(target, prop.Value);
        } catch (const TValueError& e) {
            fail(prop.ValuePos, where + "property " + quoted(prop.Name) + " (" + property->TypeName + "): " + e.what());
        }
    }

    TNotifyEvent handlerFor(const TPropertyNode& prop, const std::string& where) {
        if (prop.Value.Kind != TValue::TKind::Identifier)
            fail(prop.ValuePos, where + "event " + quoted(prop.Name) + ": expected the name of a handler, found " +
                                    DescribeValue(prop.Value));
        if (bindings_ == nullptr) return {};  // checked without a form class: any name will do
        const TFormBinding* binding = bindings_->Find(prop.Value.Text);
        if (binding == nullptr || !binding->MakeHandler) {
            std::string known;
            for (const TFormBinding& b : bindings_->Bindings)
                if (b.MakeHandler) known += (known.empty() ? "" : ", ") + b.Name;
            fail(prop.ValuePos, where + "event " + quoted(prop.Name) + ": " + std::string(bindings_->ClassName) +
                                    " has no handler " + quoted(prop.Value.Text) +
                                    (known.empty() ? std::string("; it has none") : "; its handlers: " + known));
        }
        return binding->MakeHandler(form_);
    }

    void bindFields(const TObjectNode& root, const std::string& where, const std::vector<std::string_view>& refused) {
        for (const TFormBinding& binding : bindings_->Bindings)
            if (binding.BindField && std::find(refused.begin(), refused.end(), binding.Name) == refused.end())
                recovering([&] { bindField(root, binding, where); });
    }

    void bindField(const TObjectNode& root, const TFormBinding& binding, const std::string& where) {
        TComponent* component = form_.FindComponent(binding.Name);
        if (component == nullptr)
            fail(root.NamePos, where + "the field '" + binding.Name + "' has no object named '" + binding.Name +
                                   "' in the description");
        if (!binding.BindField(form_, component)) {
            const auto child = std::find_if(root.Children.begin(), root.Children.end(),
                                            [&](const TObjectNode& c) { return c.Name == binding.Name; });
            fail(child != root.Children.end() ? child->ClassPos : root.NamePos,
                 where + "the field '" + binding.Name + "' is a " + std::string(binding.FieldClass->Name) +
                     ", but the object '" + binding.Name + "' is a " + std::string(component->ClassInfo().Name));
        }
    }

    TForm& form_;
    const TFormBindingTable* bindings_;
    std::string source_;
    TDescriptionFaults* faults_;
};

}  // namespace

void LoadDescription(TForm& AForm, const TFormBindingTable& Bindings, const TDescription& Description) {
    TLoader(AForm, &Bindings, Description).Load(Description.Root);
}

void CheckDescription(const TDescription& Description) {
    TForm form(nullptr);
    TLoader(form, nullptr, Description).Load(Description.Root);
}

void LoadDescription(TForm& AForm, const TFormBindingTable* Bindings, const TDescription& Description,
                     TDescriptionFaults& Faults) {
    if (!Faults.Stopped) {
        try {
            TLoader(AForm, Bindings, Description, &Faults).Load(Description.Root);
        } catch (const TStop&) {
        }
    }
    // The reader's faults come before the loader's: every tool lists them
    // in the order of their places instead.
    std::stable_sort(Faults.Faults.begin(), Faults.Faults.end(), [](const auto& a, const auto& b) {
        return a.Line() != b.Line() ? a.Line() < b.Line() : a.Column() < b.Column();
    });
}

}  // namespace framework
