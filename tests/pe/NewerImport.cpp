// SPDX-License-Identifier: MIT
// A program that imports GetDpiForWindow (Windows 10, version 1607) statically, as
// Zanterel must not: the executable check has to refuse it (test_check_exe.py).
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return static_cast<int>(GetDpiForWindow(nullptr)); }
