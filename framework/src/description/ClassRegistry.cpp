// SPDX-License-Identifier: MIT
// The classes a form description may create by name. Registered here, in one
// explicit list, rather than by self-registering statics.
#include "framework/Description.h"
#include "framework/Memo.h"

namespace framework {

namespace {
template <class T>
TComponent* create(TComponent* AOwner) {
    return new T(AOwner);  // owned by AOwner from here on
}

const TComponentClass creatableClasses[] = {
    {&TMemo::Class, &create<TMemo>},
};
}  // namespace

const TComponentClass* FindComponentClass(std::string_view Name) {
    for (const TComponentClass& c : creatableClasses)
        if (c.Info->Name == Name) return &c;
    return nullptr;
}

std::vector<std::string_view> ComponentClassNames() {
    std::vector<std::string_view> names;
    for (const TComponentClass& c : creatableClasses) names.push_back(c.Info->Name);
    return names;
}

}  // namespace framework
