// SPDX-License-Identifier: MIT
#include "Win32Platform.h"

#include <commctrl.h>
#include <objbase.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Dpi.h"
#include "FaultInjection.h"
#include "FaultReport.h"
#include "SystemLibraries.h"
#include "WideText.h"
#include "Win32FormPeer.h"
#include "Win32MemoPeer.h"
#include "Win32Placement.h"
#include "framework/Errors.h"

namespace framework {

std::unique_ptr<TPlatform> CreatePlatform() {
    win32::reportFaultsInImage();
    // Before anything loads a DLL on demand.
    win32::restrictDllSearchToSystem();
    win32::becomeDpiAware();
    return std::make_unique<win32::TWin32Platform>();
}

}  // namespace framework

namespace framework::win32 {
namespace {

// The executable's name without its folder and extension, for captions.
std::wstring programName() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name(path, length > 0 && length < MAX_PATH ? length : 0);
    name.erase(0, name.find_last_of(L"\\/") + 1);
    if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos) name.erase(dot);
    return name.empty() ? L"Error" : name;
}

// Also writes the message where a console or a redirected stream is
// attached; a GUI program started from Explorer has none.
void writeToStandardError(std::string_view Message) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    const std::string line = std::string(Message) + "\n";
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

using TMakeView = std::unique_ptr<TControlPeer> (*)(TWin32Platform&, TControl&, TWin32FormPeer&);

template <class Peer>
std::unique_ptr<TControlPeer> makeView(TWin32Platform& platform, TControl& control, TWin32FormPeer& parent) {
    return std::make_unique<Peer>(platform, control, parent);
}

// The native view of each control class; a class without a row gets its
// nearest base's.
const TViewClass<TMakeView> views[] = {
    {"TMemo", makeView<TWin32MemoPeer>},
};

// The work areas found so far, and what stopped the search if anything did:
// an exception must not cross EnumDisplayMonitors, so it waits here.
struct TWorkAreaList {
    std::vector<TRect> Areas;
    std::exception_ptr Error;
};

// Adds a monitor's work area to a TWorkAreaList, in logical units.
BOOL CALLBACK addWorkArea(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
    auto& list = *reinterpret_cast<TWorkAreaList*>(Data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!(RequestRefused("GetMonitorInfo") ? FALSE : GetMonitorInfoW(Monitor, &info))) {
        try {
            throw TPlatformError("cannot read the work area of a monitor (GetMonitorInfo, error " +
                                 std::to_string(GetLastError()) + ")");
        } catch (...) {
            list.Error = std::current_exception();
        }
        return FALSE;
    }
    try {
        list.Areas.push_back(logicalWorkArea(info.rcMonitor, info.rcWork, monitorDpi(Monitor)));
    } catch (...) {
        list.Error = std::current_exception();
        return FALSE;
    }
    return TRUE;
}

}  // namespace

TWin32Platform::TWin32Platform() {
    const HRESULT com = RequestRefused("CoInitializeEx")
                            ? E_OUTOFMEMORY
                            : CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(com)) {
        throw TPlatformError("cannot initialise COM on the GUI thread (HRESULT 0x" +
                             HexText(static_cast<unsigned long>(com), 8) + ")");
    }
    comInitialized_ = true;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    try {
        if (!(RequestRefused("InitCommonControlsEx") ? FALSE : InitCommonControlsEx(&controls)))
            throw TPlatformError("cannot initialise the common controls (InitCommonControlsEx)");
        TWin32FormPeer::RegisterWindowClass();
    } catch (...) {
        CoUninitialize();
        throw;
    }
}

TWin32Platform::~TWin32Platform() {
    TWin32FormPeer::UnregisterWindowClass();  // the forms' windows are gone by now
    direct2D_.reset();                        // COM objects go before COM does
    if (comInitialized_) CoUninitialize();
}

void TWin32Platform::RunLoop() {
    MSG message;
    for (;;) {
        const BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0) return;  // WM_QUIT: Quit was called
        if (result == -1)
            throw TPlatformError("the message loop failed (GetMessage, error " + std::to_string(GetLastError()) + ")");
        // The core moves the focus between a form's controls, as it does on
        // every platform.
        if (TWin32FormPeer::HandleFocusKey(message)) continue;
        // A notification header is only ever sent: a posted one points anywhere.
        if (message.message == WM_NOTIFY) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TWin32Platform::Quit() {
    // Also works before RunLoop starts: the loop then returns at once.
    PostQuitMessage(0);
}

std::unique_ptr<TFormPeer> TWin32Platform::CreateFormPeer(TForm& Form) {
    return std::make_unique<TWin32FormPeer>(*this, Form);
}

std::unique_ptr<TControlPeer> TWin32Platform::CreateControlPeer(TControl& Control, TFormPeer& Parent) {
    return FindViewClass(views, Control, "Win32").Create(*this, Control, static_cast<TWin32FormPeer&>(Parent));
}

std::unique_ptr<TCanvasPeer> TWin32Platform::CreateBitmapCanvas(int Width, int Height) {
    // A bitmap's pixels are its logical units, and it starts transparent.
    return std::make_unique<TWin32CanvasPeer>(
        std::make_shared<TRasterSurface>(Direct2D(), Width, Height, BaseDpi, TAlphaColor{0}));
}

void TWin32Platform::ShowError(std::string_view Message) noexcept {
    // Reached from catch blocks and from the end of the process, perhaps with
    // no window at all: it must neither raise nor need a window.
    try {
        writeToStandardError(Message);
        const std::wstring text = toUtf16(Message);
        const HWND owner = GetActiveWindow();
        MessageBoxW(owner, text.c_str(), programName().c_str(),
                    MB_OK | MB_ICONERROR | (owner == nullptr ? MB_TASKMODAL : 0u));
    } catch (...) {
        MessageBoxW(nullptr, L"An error occurred, and its message could not be shown.", nullptr,
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

std::optional<std::string_view> TWin32Platform::FindDescription(std::string_view Name) {
    const std::wstring name = toUtf16(Name);
    const HRSRC resource = FindOwnResource(name.c_str(), RT_RCDATA, "the resource " + std::string(Name));
    if (resource == nullptr) return std::nullopt;
    const HGLOBAL loaded = RequestRefused("LoadResource") ? nullptr : LoadResource(nullptr, resource);
    const void* data = loaded != nullptr ? (RequestRefused("LockResource") ? nullptr : LockResource(loaded)) : nullptr;
    if (data == nullptr)
        throw TPlatformError("the resource " + std::string(Name) +
                             " is in the executable but cannot be loaded (error " + std::to_string(GetLastError()) +
                             ")");
    // Resources stay mapped for as long as the executable does.
    return std::string_view(static_cast<const char*>(data), SizeofResource(nullptr, resource));
}

std::vector<TRect> TWin32Platform::WorkAreas() {
    TWorkAreaList list;
    const BOOL listed = RequestRefused("EnumDisplayMonitors")
                            ? FALSE
                            : EnumDisplayMonitors(nullptr, nullptr, addWorkArea, reinterpret_cast<LPARAM>(&list));
    if (list.Error) std::rethrow_exception(list.Error);
    if (!listed)
        throw TPlatformError("cannot list the monitors' work areas (EnumDisplayMonitors, error " +
                             std::to_string(GetLastError()) + ")");
    return std::move(list.Areas);
}

HRSRC FindOwnResource(const wchar_t* Name, const wchar_t* Type, const std::string& What) {
    if (RequestRefused("FindResource")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else if (const HRSRC resource = FindResourceW(nullptr, Name, Type)) {
        return resource;
    }
    // Only these say the executable lacks it; anything else is a failure to look.
    switch (const DWORD error = GetLastError()) {
        case ERROR_RESOURCE_DATA_NOT_FOUND:
        case ERROR_RESOURCE_TYPE_NOT_FOUND:
        case ERROR_RESOURCE_NAME_NOT_FOUND:
        case ERROR_RESOURCE_LANG_NOT_FOUND:
            return nullptr;
        default:
            throw TPlatformError("cannot look for " + What + " in the executable (FindResource, error " +
                                 std::to_string(error) + ")");
    }
}

TDirect2D& TWin32Platform::Direct2D() {
    if (direct2D_ == nullptr) direct2D_ = std::make_unique<TDirect2D>();
    return *direct2D_;
}

}  // namespace framework::win32

namespace framework {

void ShowErrorWithoutPlatform(std::string_view Message) noexcept {
    try {
        const std::wstring program = win32::programName();
        win32::writeToStandardError(win32::toUtf8(program) + ": " + std::string(Message));
        MessageBoxW(nullptr, win32::toUtf16(Message).c_str(), program.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        MessageBoxW(nullptr, L"An error occurred, and its message could not be shown.", nullptr,
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    }
}

}  // namespace framework
