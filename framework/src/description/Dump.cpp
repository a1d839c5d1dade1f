// SPDX-License-Identifier: MIT
// Writes a component tree back out in the description's own syntax, every
// published property included: what the loader built, for golden tests.
#include "framework/Description.h"

namespace framework {

namespace {
void dump(const TComponent& c, int depth, std::string& out) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + "object " + c.Name() + ": " + std::string(c.ClassName()) + "\n";
    for (const TPropertyInfo* p : c.ClassInfo().AllProperties())
        out += indent + "  " + p->Name + " = " + p->Get(c) + "\n";
    for (std::size_t i = 0; i < c.ComponentCount(); ++i) dump(*c.Components(i), depth + 1, out);
    out += indent + "end\n";
}
}  // namespace

std::string DumpComponent(const TComponent& AComponent) {
    std::string out;
    dump(AComponent, 0, out);
    return out;
}

}  // namespace framework
