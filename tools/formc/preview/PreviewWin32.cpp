// SPDX-License-Identifier: MIT
// formc-preview on Win32: a thread timer, whose calls the message loop
// dispatches, for the clock; the command line read as UTF-16.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>

#include "PreviewToolkit.h"

namespace formc {

namespace {

std::function<void()>& tick() {
    static std::function<void()> function;
    return function;
}

void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD) { tick()(); }

}  // namespace

void StartClock(int Milliseconds, std::function<void()> Tick) {
    tick() = std::move(Tick);
    SetTimer(nullptr, 0, static_cast<UINT>(Milliseconds), onTimer);
}

bool SaveClientArea(const framework::TForm&, const std::string&, std::string& Error) {
    Error = "screenshots are taken with Qt's offscreen platform, on Linux";
    return false;
}

std::vector<std::filesystem::path> Arguments(int, char**) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {};
    std::vector<std::filesystem::path> args(wide + std::min(count, 1), wide + count);
    LocalFree(wide);
    return args;
}

}  // namespace formc
