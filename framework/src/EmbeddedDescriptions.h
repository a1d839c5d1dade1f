// SPDX-License-Identifier: MIT
// Form descriptions compiled into the executable as data, for platforms
// without a resource section of their own. tools/formc writes the table.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace framework {

struct TEmbeddedDescription {
    std::string_view Name;  // "TFORM1"
    std::string_view Text;
};

// Defined by the source that tools/formc writes for the executable.
extern const std::span<const TEmbeddedDescription> EmbeddedDescriptions;

// The embedded description of this name, if any.
inline std::optional<std::string_view> FindEmbeddedDescription(std::string_view Name) {
    for (const TEmbeddedDescription& d : EmbeddedDescriptions)
        if (d.Name == Name) return d.Text;
    return std::nullopt;
}

}  // namespace framework
