// SPDX-License-Identifier: MIT
// The canonical layout of a form description, as `formc format` writes it.
#pragma once

#include <string>
#include <string_view>

namespace formc {

// Text, a description that reads, written in the canonical layout: two
// spaces of indentation a level, one statement a line, `Name = value`,
// `[A, B]`, numbers and strings in one spelling; comments and blank lines
// between statements kept (a run of blank lines as one), LF line ends, no
// byte order mark. The result reads to the same tree and formats to itself.
// Raises TDescriptionError at the description's first fault, TError when
// the result would be longer than a description may be, and TError should
// the result read differently (a fault of the formatter).
std::string FormatDescription(std::string_view Source, std::string_view Text);

}  // namespace formc
