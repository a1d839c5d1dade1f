// SPDX-License-Identifier: MIT
#include "FaultReport.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FaultInjection.h"
#include "Platform.h"

namespace framework::win32 {
namespace {

// The executable's image, [imageFirst, imageLast).
std::uintptr_t imageFirst = 0;
std::uintptr_t imageLast = 0;
std::atomic<bool> reporting{false};

const char* faultName(DWORD Code) {
    switch (Code) {
        case EXCEPTION_ACCESS_VIOLATION:
            return "access violation";
        case EXCEPTION_IN_PAGE_ERROR:
            return "page that could not be read in";
        case EXCEPTION_ILLEGAL_INSTRUCTION:
            return "illegal instruction";
        case EXCEPTION_PRIV_INSTRUCTION:
            return "privileged instruction";
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
            return "integer division by zero";
        case EXCEPTION_INT_OVERFLOW:
            return "integer overflow";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
            return "array bounds exceeded";
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return "misaligned data";
        case EXCEPTION_STACK_OVERFLOW:
            return "stack overflow";
        default:
            return nullptr;
    }
}

// What the person is told: the fault, where in the executable it happened (as
// an offset, which stays the same wherever the image is loaded), and for an
// access violation what was being done to which address.
std::string describe(const EXCEPTION_RECORD& Fault, const char* Name) {
    char text[200];
    const auto at = reinterpret_cast<std::uintptr_t>(Fault.ExceptionAddress) - imageFirst;
    int length = std::snprintf(text, sizeof text, "%s at offset 0x%08llX of the executable", Name,
                               static_cast<unsigned long long>(at));
    if ((Fault.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || Fault.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        Fault.NumberParameters >= 2 && length > 0 && static_cast<std::size_t>(length) < sizeof text) {
        const ULONG_PTR operation = Fault.ExceptionInformation[0];
        const char* what = operation == 0 ? "reading" : operation == 8 ? "executing" : "writing";
        length += std::snprintf(text + length, sizeof text - length, ", %s address 0x%08llX", what,
                                static_cast<unsigned long long>(Fault.ExceptionInformation[1]));
    }
    return std::string(text) + "; the program cannot go on and ends";
}

DWORD WINAPI showReport(void* Message) {
    ShowErrorWithoutPlatform(*static_cast<const std::string*>(Message));
    return 0;
}

LONG WINAPI reportFault(EXCEPTION_POINTERS* Pointers) {
    // Only reads and compares until the fault is known to be ours: any other is
    // for whoever handles it, with nothing of the thread's state changed.
    const EXCEPTION_RECORD& fault = *Pointers->ExceptionRecord;
    const auto at = reinterpret_cast<std::uintptr_t>(fault.ExceptionAddress);
    const char* name = faultName(fault.ExceptionCode);
    if (name == nullptr || at < imageFirst || at >= imageLast) return EXCEPTION_CONTINUE_SEARCH;
    // A fault while a report is under way ends the process at once.
    if (reporting.exchange(true)) TerminateProcess(GetCurrentProcess(), fault.ExceptionCode);
    if (fault.ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        // No room on the stack for more than a fixed line.
        static constexpr char line[] = "stack overflow; the program cannot go on and ends\n";
        const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
        DWORD written = 0;
        if (error != nullptr && error != INVALID_HANDLE_VALUE)
            WriteFile(error, line, sizeof line - 1, &written, nullptr);
    } else {
        try {
            std::string message = describe(fault, name);
            // The report runs on a thread of its own, so that none of this
            // thread's windows is painted or handed input while the box is up:
            // no more of the program's code runs on the state the fault left.
            const HANDLE thread =
                RequestRefused("CreateThread") ? nullptr : CreateThread(nullptr, 0, showReport, &message, 0, nullptr);
            if (thread != nullptr) {
                WaitForSingleObject(thread, INFINITE);
                CloseHandle(thread);
            } else {
                ShowErrorWithoutPlatform(message);
            }
        } catch (...) {
            // No memory for the message: the exit code still tells the fault.
        }
    }
    TerminateProcess(GetCurrentProcess(), fault.ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void reportFaultsInImage() noexcept {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    const auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    imageFirst = reinterpret_cast<std::uintptr_t>(image);
    imageLast = imageFirst + headers->OptionalHeader.SizeOfImage;
    // First in the list: a handler another library adds later comes after it.
    AddVectoredExceptionHandler(1, reportFault);
}

}  // namespace framework::win32
