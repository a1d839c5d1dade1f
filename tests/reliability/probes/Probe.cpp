// SPDX-License-Identifier: MIT
// A program built on the framework the way Zanterel is, whose form has
// handlers that fail on purpose. Which of them run is up to the description
// each probe carries (the .form files beside this one); the fault tests run
// the probes on a real X server and read what they say on stderr.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "framework/Application.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

// The write MemoChangeFaults describes.
void writeToAConstant() {
    static const int constant = 0;
    int* volatile target = const_cast<int*>(&constant);
    *target = 1;
}

// Writes Count bytes into an 8-byte buffer on the stack; past 8 the guard
// value the stack protector put after it is overwritten.
__attribute__((noinline)) void fillBuffer(std::size_t Count) {
    char buffer[8];
    char* start = buffer;
    asm volatile("" : "+r"(start));  // the compiler cannot see how big the buffer is
    std::memset(start, 'x', Count);
    asm volatile("" : : "r"(start) : "memory");
}

#ifdef _WIN32
// The thread whose end faults, in the image's own TLS callback: it runs
// while the thread holds the loader's lock, as a thread-local destructor does.
DWORD faultingThread = 0;

void NTAPI faultAtThreadExit(PVOID, DWORD Reason, PVOID) {
    if (Reason == DLL_THREAD_DETACH && GetCurrentThreadId() == faultingThread) writeToAConstant();
}

extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK probeThreadExitCallback =
    faultAtThreadExit;

DWORD WINAPI endAndFault(void*) {
    faultingThread = GetCurrentThreadId();
    return 0;
}
#endif

}  // namespace

class TProbeForm : public TForm {
public:
    using TForm::TForm;
    ~TProbeForm() override { std::fputs("probe: the form is freed\n", stderr); }

    TMemo* Memo1 = nullptr;

    // Makes something owned by the form, as Zanterel's FormCreate does, so a
    // leak of the form shows as a leak of it too.
    void FormCreate(TObject* /*Sender*/) { new TMemo(this); }
    void FormCreateThrows(TObject* Sender) {
        FormCreate(Sender);
        throw TError("probe: the creation handler failed");
    }
    void MemoChangeThrows(TObject* /*Sender*/) {
        throw TError("probe: the change handler failed at '" + Memo1->Text() + "'");
    }
    // A hardware fault, not an exception: a write to a constant, which the
    // compiler must still emit through the volatile pointer and the loader
    // placed in a read-only page. (A null pointer is no sure fault: under
    // 64-bit Wine a write to address 0 goes through.)
    void MemoChangeFaults(TObject* /*Sender*/) { writeToAConstant(); }
    // A stack buffer overrun the stack protector finds as the function returns.
    void FormCreateOverruns(TObject* /*Sender*/) {
        volatile std::size_t count = 64;
        fillBuffer(count);
    }
    // The same fault as MemoChangeFaults, at the end of a thread the handler
    // starts and waits for (on Windows, where the loader's lock is held then).
    void FormCreateFaultsAtThreadExit(TObject* /*Sender*/) {
#ifdef _WIN32
        const HANDLE thread = CreateThread(nullptr, 0, endAndFault, nullptr, 0, nullptr);
        if (thread == nullptr) throw TError("probe: cannot start a thread");
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
#else
        throw TError("probe: a fault at a thread's end is probed on Windows only");
#endif
    }

    static const FormBindings<TProbeForm> Bindings;
};

const FormBindings<TProbeForm> TProbeForm::Bindings{
    "TProbeForm",
    {
        Field("Memo1", &TProbeForm::Memo1),
        Handler("FormCreate", &TProbeForm::FormCreate),
        Handler("FormCreateThrows", &TProbeForm::FormCreateThrows),
        Handler("MemoChangeThrows", &TProbeForm::MemoChangeThrows),
        Handler("MemoChangeFaults", &TProbeForm::MemoChangeFaults),
        Handler("FormCreateOverruns", &TProbeForm::FormCreateOverruns),
        Handler("FormCreateFaultsAtThreadExit", &TProbeForm::FormCreateFaultsAtThreadExit),
    },
};

TProbeForm* ProbeForm = nullptr;

// Runs at exit, after main has returned.
void reportReference() {
    std::fprintf(stderr, "probe: at exit the form reference is %s\n", ProbeForm ? "set" : "empty");
}

int main() {
    std::atexit(reportReference);
    Application->Initialize();
    Application->CreateForm<TProbeForm>(ProbeForm);
    Application->Run();
}
