// SPDX-License-Identifier: MIT
// A program built on the framework the way Zanterel is, whose form has
// handlers that fail on purpose. Which of them run is up to the description
// each probe carries (the .form files beside this one); the fault tests run
// the probes on a real X server and read what they say on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/Application.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace framework;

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
    // A hardware fault, not an exception: a write through a null pointer the
    // compiler cannot see is null, so it stays a store and is not made a trap.
    void MemoChangeFaults(TObject* /*Sender*/) {
        int* volatile target = nullptr;
        *target = 1;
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
    },
};

TProbeForm* ProbeForm = nullptr;

// Runs at exit, after main has returned.
void reportReference() {
    std::fprintf(stderr, "probe: at exit the form reference is %s\n", ProbeForm ? "set" : "empty");
}

#ifdef _WIN32
// The program's report of a fault in its own code, as a crash reporter gives
// it. A vectored handler: Windows calls it before any frame's handler, so the
// fault is reported also where a frame on the way would swallow it (the
// dispatcher of user-mode callbacks, which runs window procedures, does under
// Wine, as 64-bit Windows does for 32-bit programs).
LONG WINAPI reportFault(EXCEPTION_POINTERS* Fault) {
    const EXCEPTION_RECORD& record = *Fault->ExceptionRecord;
    HMODULE raisedIn = nullptr;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(record.ExceptionAddress), &raisedIn) ||
        raisedIn != GetModuleHandleW(nullptr))
        return EXCEPTION_CONTINUE_SEARCH;  // not ours: for whoever handles it
    std::fprintf(stderr, "probe: fault 0x%08lx reached the report\n", static_cast<unsigned long>(record.ExceptionCode));
    std::fflush(stderr);
    // Ends here, with the fault's code: nothing runs on in a program in this state.
    TerminateProcess(GetCurrentProcess(), record.ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH;
}
#endif

int main() {
#ifdef _WIN32
    AddVectoredExceptionHandler(1, reportFault);
#endif
    std::atexit(reportReference);
    Application->Initialize();
    Application->CreateForm<TProbeForm>(ProbeForm);
    Application->Run();
}
