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
// The program's last word on a fault nothing handled, as a crash reporter
// would give it: reached only if no handler on the way (one registered by
// the image among them) took the fault first.
LONG WINAPI reportFault(EXCEPTION_POINTERS* Fault) {
    std::fprintf(stderr, "probe: fault 0x%08lx reached the report\n",
                 static_cast<unsigned long>(Fault->ExceptionRecord->ExceptionCode));
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;  // ends the process with the fault's code
}
#endif

int main() {
#ifdef _WIN32
    SetUnhandledExceptionFilter(reportFault);
#endif
    std::atexit(reportReference);
    Application->Initialize();
    Application->CreateForm<TProbeForm>(ProbeForm);
    Application->Run();
}
