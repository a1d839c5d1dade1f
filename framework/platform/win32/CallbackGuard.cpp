#include "CallbackGuard.h"

#include <windows.h>

#include "framework/Application.h"

namespace framework::win32 {

void reportToApplication(TObject* Sender) noexcept {
    try {
        Application->HandleException(Sender);
    } catch (...) {
        // The report itself failed (out of memory, say). Nothing is left that
        // could tell the person, and unwinding on would cross the Win32 frame.
        OutputDebugStringW(L"An error could not be reported.\n");
    }
}

}  // namespace framework::win32
