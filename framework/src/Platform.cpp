// SPDX-License-Identifier: MIT
#include "Platform.h"

#include <cstdio>

namespace framework {

void TPlatform::ReportException(TObject* Sender) noexcept {
    const std::exception_ptr error = std::current_exception();
    if (exceptionHandler_) {
        try {
            exceptionHandler_(Sender);
            return;
        } catch (...) {
            // The handler itself failed; fall back to showing the message.
        }
    }
    try {
        ShowError(ExceptionMessage(error));
    } catch (...) {
        // Nothing is left that could tell the person; unwinding on would
        // cross the toolkit's frames.
        std::fputs("an error occurred, and its message could not be shown\n", stderr);
    }
}

}  // namespace framework
