// SPDX-License-Identifier: MIT
// The fault-injection sweep's program: Zanterel's own form, on the sweep's
// build of the backend, taken the whole way (start-up, show, typing into the
// memo, its text read back, a scene drawn on the form, a resize, a DPI change
// where the toolkit takes one, a second scene, close) with one request to the
// toolkit refused.
//
//     fault_sweep N    one run with the Nth request refused (0: none), as
//                      Zanterel runs: a failure while the forms are made ends
//                      it through the framework (message, exit status 1)
//     fault_sweep      N = 1, 2, ... in this process, an application of its
//                      own each, until a run refuses nothing; checks each run
//
// Each run ends with a line "fault-sweep: request N of K refused: NAME;
// R reports" (or "nothing refused") on stderr.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FaultInjection.h"
#include "Session.h"
#include "Unit1.h"
#include "framework/Application.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

int reports = 0;
int chosen = 0;

void countReport(TObject* /*Sender*/, const std::exception_ptr& Error) {
    ++reports;
    std::fprintf(stderr, "fault-sweep: reported: %s\n", ExceptionMessage(Error).c_str());
}

// The view of the form's shown memo, if it has one.
TControlPeer* memoView(TForm& Form) {
    for (std::size_t i = 0; i < Form.ControlCount(); ++i)
        if (TControlPeer* view = Form.Controls(i)->Peer()) return view;
    return nullptr;
}

void drawScene(TForm& Form) {
    if (TCanvas* canvas = Form.Canvas()) StrokeCornerLine(*canvas, {10, 10}, {200, 120});
}

// What a person does once the window is up, one step per message: each
// step's failure is reported like any handler's, and the next step runs.
void runSession(TApplication& App) {
    using TStep = void (*)(TForm&);
    static const TStep steps[] = {
        [](TForm& form) {
            if (TControlPeer* memo = memoView(form)) sweep::TypeInto(*memo, "abc");
        },
        [](TForm& form) {
            // As a handler reading the memo does: the typed text comes from the view.
            for (std::size_t i = 0; i < form.ControlCount(); ++i)
                if (const auto* memo = dynamic_cast<const TMemo*>(form.Controls(i))) static_cast<void>(memo->Text());
        },
        drawScene,
        [](TForm& form) { sweep::Resize(*form.Peer(), 500, 300); },
        [](TForm& form) { sweep::ChangeDpi(*form.Peer(), 144); },
        drawScene,
        [](TForm& form) { sweep::RequestClose(*form.Peer()); },
    };
    struct TNext {
        TApplication* App;
        std::size_t Step;
        void operator()() const {
            TForm* form = App->MainForm();
            if (form == nullptr || form->Peer() == nullptr) return;
            if (Step == 0) std::fputs("fault-sweep: the session has started\n", stderr);
            CallGuarded(App->Platform(), form, [&] { steps[Step](*form); });
            if (Step + 1 < std::size(steps)) sweep::Post(TNext{App, Step + 1});
        }
    };
    sweep::Post(TNext{&App, 0});
}

void reportRun() {
    const std::string refused(RefusedRequest());
    if (refused.empty())
        std::fprintf(stderr, "fault-sweep: nothing refused of %d requests; %d reports\n", RequestCount(), reports);
    else
        std::fprintf(stderr, "fault-sweep: request %d of %d refused: %s; %d reports\n", chosen, RequestCount(),
                     refused.c_str(), reports);
}

// One run as Zanterel makes it, through the global application.
int runAsTheProgram(int N) {
    chosen = N;
    RefuseRequest(N);
    std::atexit(reportRun);  // also after the framework ends the program with status 1
    Application->OnException = countReport;
    Application->Initialize();
    runSession(*Application);
    Application->CreateForm<TForm1>(Form1);
    Application->Run();
    return 0;
}

// One run in this process, with an application of its own: whether the run
// went the whole way, and the message of the failure that ended it if not.
struct TOutcome {
    bool Completed = false;
    std::string Failure;
};

TOutcome runInProcess(int N) {
    chosen = N;
    reports = 0;
    RefuseRequest(N);
    TOutcome outcome;
    TForm1* form = nullptr;  // outlives the application that clears it
    try {
        TApplication app;
        app.OnException = countReport;
        try {
            app.Initialize();
            runSession(app);
            app.CreateForm<TForm1>(form);
            app.Run();
            outcome.Completed = true;
        } catch (...) {
            outcome.Failure = ExceptionMessage(std::current_exception());
        }
        sweep::DropPosted();
    } catch (...) {
        outcome.Failure = "the application's teardown raised: " + ExceptionMessage(std::current_exception());
    }
    return outcome;
}

// Every run until one refuses nothing, each checked: it went the whole way or
// failed with a message, and it left no native window behind.
int sweepInProcess() {
    std::vector<std::string> faults;
    int n = 1;
    for (;; ++n) {
        const int before = sweep::NativeObjects();
        const TOutcome outcome = runInProcess(n);
        reportRun();
        const bool refused = !RefusedRequest().empty();
        const std::string what = "run " + std::to_string(n) + " (" + std::string(RefusedRequest()) + ")";
        if (!outcome.Completed && outcome.Failure.empty()) faults.push_back(what + ": failed without a message");
        if (!outcome.Completed) std::fprintf(stderr, "fault-sweep: the run failed: %s\n", outcome.Failure.c_str());
        if (refused && outcome.Completed && reports == 0)
            faults.push_back(what + ": the refusal was neither reported nor ended the run");
        if (!refused && !outcome.Completed) faults.push_back(what + ": failed with nothing refused");
        if (const int left = sweep::NativeObjects() - before; left != 0)
            faults.push_back(what + ": " + std::to_string(left) + " native windows or drawing objects left behind");
        if (!refused) break;
    }
    for (const std::string& fault : faults) std::fprintf(stderr, "fault-sweep: FAULT: %s\n", fault.c_str());
    std::fprintf(stderr, "fault-sweep: %d injection points, %d runs, %zu faults\n", n - 1, n, faults.size());
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2) return runAsTheProgram(std::atoi(argv[1]));
    return sweepInProcess();
}
