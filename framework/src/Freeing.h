// SPDX-License-Identifier: MIT
// Whether components are being freed now: the end of the process on an
// uncaught exception frees nothing while they are, since the one being freed
// would be freed a second time.
#pragma once

namespace framework {

// Marks, while it lives, that a component is being freed.
class TFreeing {
public:
    TFreeing() noexcept;
    ~TFreeing();
    TFreeing(const TFreeing&) = delete;
    TFreeing& operator=(const TFreeing&) = delete;
};

// True while a TFreeing lives.
bool Freeing() noexcept;

}  // namespace framework
