// The one way the Qt backend lets Qt call into framework and program code:
// every event override and slot runs its work through CallGuarded.
#pragma once

#include <cstdio>
#include <exception>
#include <utility>

#include "framework/Application.h"

namespace framework {

// Runs Work. An exception it raises goes to Application's handler with Sender
// and goes no further: Qt's frames are not built to be unwound.
template <class F>
void CallGuarded(TObject* Sender, F&& Work) noexcept {
    try {
        std::forward<F>(Work)();
    } catch (...) {
        try {
            Application->HandleException(Sender);
        } catch (...) {
            std::fprintf(stderr, "%s\n", ExceptionMessage(std::current_exception()).c_str());
        }
    }
}

}  // namespace framework
