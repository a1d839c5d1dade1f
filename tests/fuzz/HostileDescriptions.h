// SPDX-License-Identifier: MIT
// The costliest descriptions we know how to write, each as large as the
// reader accepts: thousands of objects, names at their length limit, dotted
// names far past it, huge sets, numbers and strings, errors that come only
// after all of that. Shared by the bounds tests (what each must answer), the
// fuzz replay and the fuzzer's large seeds, and the description benchmark
// (how long each takes).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hostile {

struct THostileDescription {
    std::string Text;  // a TForm1 description of at most the size asked for
    // Where the reader or the loader stops, and part of what it says; Line 0
    // when the description loads.
    int Line = 0;
    int Column = 0;
    std::string Message;
};

struct THostileCase {
    std::string Name;  // for test and benchmark names: letters and digits
    // Writes the description, filled up to Size bytes (at least 4 KiB).
    std::function<THostileDescription(std::size_t Size)> Make;
};

// Every case; each description is written only when made, so the list is cheap.
std::vector<THostileCase> HostileCases();

}  // namespace hostile
