// SPDX-License-Identifier: MIT
#include "SystemLibraries.h"

#include <string>

namespace framework::win32 {

void restrictDllSearchToSystem() {
    // Present from Windows 8, and on Vista and 7 with the loader update.
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    const auto setDefault =
        systemFunction<TSetDefaultDllDirectories>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (setDefault != nullptr && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    // Without it, at least take the current folder out of the search.
    SetDllDirectoryW(L"");
}

HMODULE loadSystemLibrary(const wchar_t* Name) {
    if (HMODULE module = LoadLibraryExW(Name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    // A loader without the search flags refuses them: name the file in the
    // system folder in full instead.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += Name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace framework::win32
