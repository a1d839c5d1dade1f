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
    // A hardware fault, not an exception: a write to a constant, which the
    // compiler must still emit through the volatile pointer and the loader
    // placed in a read-only page. (A null pointer is no sure fault: under
    // 64-bit Wine a write to address 0 goes through.)
    void MemoChangeFaults(TObject* /*Sender*/) {
        static const int constant = 0;
        int* volatile target = const_cast<int*>(&constant);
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

int main() {
    std::atexit(reportReference);
    Application->Initialize();
    Application->CreateForm<TProbeForm>(ProbeForm);
    Application->Run();
}
