// SPDX-License-Identifier: MIT
// The report is tested end to end only, in every run of both Windows builds'
// tests (x86-64 and i686): the probes wine_probe-fault and
// wine_probe-thread-exit-fault (tests/reliability/windows) fault in a handler
// and in a thread's exit under Wine and check the report, its box and the
// process's exit code. Keep them in both builds' runs when changing this file.
#include "FaultReport.h"

#include <windows.h>
#include <winternl.h>

#include <cxxabi.h>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "FaultInjection.h"
#include "Platform.h"

namespace framework::win32 {
namespace {

// The executable's image, [imageFirst, imageLast).
std::uintptr_t imageFirst = 0;
std::uintptr_t imageLast = 0;
std::atomic<bool> reporting{false};
// "name: ", the start of each line on stderr, made when the report is
// installed: while a fault is reported, the loader's lock, which naming the
// module takes, may be held by the faulting thread or by one that waits for it.
char linePrefix[MAX_PATH + 2] = "";

// How long the report waits for the thread that shows the box to start. A
// thread starts only once it has taken the loader's lock; if some other thread
// holds it and waits for the faulting one, the box never comes.
constexpr DWORD BoxThreadStartLimit = 10000;  // milliseconds

// Writes Parts, then a line break, on stderr, from the stack alone.
void writeLine(std::initializer_list<const char*> Parts) noexcept {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
    char line[512];
    std::size_t length = 0;
    for (const char* part : Parts)
        for (; *part != '\0' && length < sizeof line - 1; ++part) line[length++] = *part;
    line[length++] = '\n';
    DWORD written = 0;
    WriteFile(error, line, static_cast<DWORD>(length), &written, nullptr);
}

// Whether this thread holds the loader's lock: it runs a TLS callback or a
// DLL's entry point, for instance a thread-local destructor at thread exit.
// No other thread can start until it is released. The lock is the critical
// section the process environment block points at, which has no declaration
// in the SDK's headers: its offset is the same on every Windows of a width.
bool holdsLoaderLock() noexcept {
    constexpr std::size_t loaderLockOffset = sizeof(void*) == 8 ? 0x110 : 0xA0;
    const auto* environment = reinterpret_cast<const unsigned char*>(NtCurrentTeb()->ProcessEnvironmentBlock);
    const auto* lock = *reinterpret_cast<RTL_CRITICAL_SECTION* const*>(environment + loaderLockOffset);
    return lock != nullptr &&
           reinterpret_cast<DWORD_PTR>(lock->OwningThread) == static_cast<DWORD_PTR>(GetCurrentThreadId());
}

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
    const auto at = reinterpret_cast<std::uintptr_t>(Fault.ExceptionAddress) - imageFirst;
    std::string text = std::string(Name) + " at offset 0x" + HexText(at, 8) + " of the executable";
    if ((Fault.ExceptionCode == EXCEPTION_ACCESS_VIOLATION || Fault.ExceptionCode == EXCEPTION_IN_PAGE_ERROR) &&
        Fault.NumberParameters >= 2) {
        const ULONG_PTR operation = Fault.ExceptionInformation[0];
        const char* what = operation == 0 ? "reading" : operation == 8 ? "executing" : "writing";
        text += std::string(", ") + what + " address 0x" + HexText(Fault.ExceptionInformation[1], 8);
    }
    return text + "; the program cannot go on and ends";
}

struct TBoxReport {
    const std::string* Message;
    HANDLE Started;  // set once the thread runs
};

DWORD WINAPI showReport(void* Report) {
    const auto& report = *static_cast<const TBoxReport*>(Report);
    SetEvent(report.Started);
    ShowErrorWithoutPlatform(*report.Message);
    return 0;
}

// Shows Message on stderr and in a box, and returns once the box is closed;
// when no box can come, shows it on stderr alone and returns at once.
void tellThePerson(const std::string& Message) {
    // While this thread holds the loader's lock, no thread can start, and
    // this one must not show a box either: the box loads libraries.
    if (holdsLoaderLock()) {
        writeLine({linePrefix, Message.c_str(),
                   " (no message box: the fault came inside the loader's lock, at a thread's "
                   "start or end or as a library loaded)"});
        return;
    }
    // The report runs on a thread of its own, so that none of this thread's
    // windows is painted or handed input while the box is up: no more of the
    // program's code runs on the state the fault left.
    const HANDLE started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    TBoxReport report{&Message, started};
    const HANDLE thread = started != nullptr && !RequestRefused("CreateThread")
                              ? CreateThread(nullptr, 0, showReport, &report, 0, nullptr)
                              : nullptr;
    if (thread == nullptr) {
        ShowErrorWithoutPlatform(Message);
    } else if (WaitForSingleObject(started, BoxThreadStartLimit) == WAIT_OBJECT_0) {
        // The box is the person's to close: no limit.
        WaitForSingleObject(thread, INFINITE);
    } else {
        writeLine({linePrefix, Message.c_str(), " (no message box: its thread could not start)"});
    }
    if (thread != nullptr) CloseHandle(thread);
    if (started != nullptr) CloseHandle(started);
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
            tellThePerson(describe(fault, name));
        } catch (...) {
            // No memory for the message: the exit code still tells the fault.
        }
    }
    TerminateProcess(GetCurrentProcess(), fault.ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The executable's name without its folder and extension, as the program's
// other messages start, then ": ".
void makeLinePrefix() noexcept {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    char name[sizeof linePrefix - 2];
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, path, static_cast<int>(length), name, sizeof name, nullptr, nullptr);
    const std::string_view file = std::string_view(name, size > 0 ? static_cast<std::size_t>(size) : 0);
    std::string_view stem = file.substr(file.find_last_of("\\/") + 1);
    stem = stem.substr(0, stem.rfind('.'));
    stem.copy(linePrefix, stem.size());
    std::memcpy(linePrefix + stem.size(), ": ", 3);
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
    makeLinePrefix();
    // First in the list: a handler another library adds later comes after it.
    AddVectoredExceptionHandler(1, reportFault);
}

}  // namespace framework::win32

// What the code the stack protector adds calls when a function finds the
// guard value in its frame overwritten (the link renames the calls to this
// one). The stack holds nothing to trust, the return address least of all,
// so nothing of the report runs: no heap, no thread, no box, no handler; one
// line on stderr, then the process ends with the code Windows programs end
// with there. The library's own version would trap, and the fault would be
// reported as an illegal instruction by all of the machinery above. Kept
// through link-time optimisation, which cannot see the calls: the compiler
// adds them after it has decided what is used.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the link gives the function
extern "C" [[noreturn]] __attribute__((no_stack_protector, used)) void __wrap___stack_chk_fail() {
    using namespace framework::win32;
    writeLine({linePrefix, "stack buffer overrun detected; the program cannot go on and ends"});
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_trap();  // TerminateProcess does not return for the process itself
}

// What std::terminate runs while no handler of the program's is installed
// (before Application->Initialize and after Run; in between, the application's
// own reports an uncaught exception): the C++ run time's default handler, with
// the same lines on stderr and the same abort, except that the exception's type
// is named as the compiler encodes it. The run time's own (the link renames it
// to this one) decodes the name, which brings the whole C++ name decoder, 46 KB,
// into the executable for a line nobody sees in a program without a console.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the link gives the function
extern "C" [[noreturn]] __attribute__((used)) void __wrap__ZN9__gnu_cxx27__verbose_terminate_handlerEv() {
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        const char* name = type->name();
        std::fputs("terminate called after throwing an instance of '", stderr);
        std::fputs(name[0] == '*' ? name + 1 : name, stderr);
        std::fputs("'\n", stderr);
        try {
            throw;
        } catch (const std::exception& error) {
            std::fputs("  what():  ", stderr);
            std::fputs(error.what(), stderr);
            std::fputs("\n", stderr);
        } catch (...) {
        }
    } else {
        std::fputs("terminate called without an active exception\n", stderr);
    }
    std::abort();
}
