// The one way the backend runs framework and program code from a Win32
// callback (a window procedure, a subclass procedure): an exception stops
// here and goes to Application's handler, never across the Win32 frame.
#pragma once

#include <utility>

namespace framework {
class TObject;
}

namespace framework::win32 {

// Hands the exception being handled to Application's handler, for Sender.
// Call only inside a catch block.
void reportToApplication(TObject* Sender) noexcept;

// Runs Body; an exception it raises is reported for Sender. Returns whether
// Body finished without one.
template <class F>
bool runGuarded(TObject* Sender, F&& Body) noexcept {
    try {
        std::forward<F>(Body)();
        return true;
    } catch (...) {
        reportToApplication(Sender);
        return false;
    }
}

}  // namespace framework::win32
