// SPDX-License-Identifier: MIT
// Safe loading of system DLLs: the DLL search is kept to the system folder,
// and the DLLs the backend loads on demand come from there only, so a DLL
// placed beside the executable or in the current folder is never picked up.
#pragma once

#include <windows.h>

namespace framework::win32 {

// Keeps every later DLL search of the process to the system folder. Call it
// before anything loads a DLL on demand.
void restrictDllSearchToSystem();

// Loads the DLL Name from the system folder only; null when it is not there
// (a Windows too old to have it).
HMODULE loadSystemLibrary(const wchar_t* Name);

// The exported function Name of Module as the function pointer type F; null
// when the module or the function is missing.
template <class F>
F systemFunction(HMODULE Module, const char* Name) {
    if (Module == nullptr) return nullptr;
    // Through a generic function pointer: a direct cast between unrelated
    // function pointer types draws a warning for good reason.
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(Module, Name)));
}

}  // namespace framework::win32
