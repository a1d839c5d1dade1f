// SPDX-License-Identifier: MIT
// The application's sequence: CreateForm records, Run creates, shows and
// loops; failures in creation leave Run, failures in the loop do not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Platform.h"
#include "TestPlatform.h"
#include "Unit1.h"
#include "framework/Application.h"
#include "framework/Errors.h"

using namespace framework;

namespace {

std::string unit1Form() {
    std::ifstream in(ZANTEREL_SOURCE_DIR "/Unit1.form", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test has an application of its own, on a test platform of its own.
class ApplicationRun : public testing::Test {
protected:
    void SetUp() override {
        app.Initialize();
        platform().Descriptions["TFORM1"] = unit1Form();
    }
    test::TTestPlatform& platform() { return test::PlatformOf(app); }

    TApplication app;
};

TEST_F(ApplicationRun, CreateFormOnlyRecordsAndRunBuildsShowsAndLoops) {
    app.CreateForm<TForm1>(Form1);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0u);

    bool looped = false;
    test::TTestPlatform& shown = platform();
    shown.Loop = [&] {
        looped = true;
        ASSERT_NE(Form1, nullptr);
        EXPECT_EQ(app.MainForm(), Form1);
        EXPECT_EQ(Form1->Owner(), &app);
        EXPECT_TRUE(Form1->Visible());
        EXPECT_EQ(Form1->Caption(), "Form1");

        // The field now refers to the custom memo; the designed one is shown, empty.
        ASSERT_EQ(Form1->ComponentCount(), 2u);
        auto* designed = dynamic_cast<TMemo*>(Form1->FindComponent("Memo1"));
        ASSERT_NE(designed, nullptr);
        EXPECT_NE(Form1->Memo1, designed);
        EXPECT_NE(dynamic_cast<TMyMemo*>(Form1->Memo1), nullptr);
        EXPECT_EQ(Form1->Memo1->Text(), "123");
        EXPECT_EQ(Form1->Memo1->Owner(), Form1);
        EXPECT_EQ(Form1->Memo1->Parent(), nullptr);
        EXPECT_EQ(Form1->Memo1->Peer(), nullptr);
        EXPECT_NE(designed->Peer(), nullptr);
        EXPECT_EQ(designed->Text(), "");
        EXPECT_EQ(designed->Parent(), Form1);
        EXPECT_EQ(designed->Position, (TPointF{120, 56}));
        EXPECT_EQ(designed->Width(), 137.0f);
        EXPECT_EQ(designed->Height(), 65.0f);

        EXPECT_TRUE(shown.Errors.empty());

        Form1->PeerCloseRequested();  // the person closes the window
        EXPECT_TRUE(shown.QuitCalled);
    };
    app.Run();
    EXPECT_TRUE(looped);
    EXPECT_TRUE(app.Terminated());
    // When the loop has returned, the forms are freed, then the platform.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0u);
    EXPECT_THROW(app.Platform(), TPlatformError);
}

// A form whose creation can be made to fail.
class TProbeForm : public TForm {
public:
    using TForm::TForm;
    TMemo* Memo1 = nullptr;
    void FormCreate(TObject*) {
        ++Made;
        new TMemo(this);  // something owned, to be freed with the failed form
        if (FailCreate) throw TError("creation handler failed");
        if (TerminateOnCreate != nullptr) TerminateOnCreate->Terminate();
    }
    void MemoChange(TObject*) { throw TError("change handler failed: " + Memo1->Text()); }
    static inline bool FailCreate = false;
    static inline TApplication* TerminateOnCreate = nullptr;
    static inline int Made = 0;
    static const FormBindings<TProbeForm> Bindings;
};
const FormBindings<TProbeForm> TProbeForm::Bindings{
    "TProbeForm",
    {Field("Memo1", &TProbeForm::Memo1), Handler("FormCreate", &TProbeForm::FormCreate),
     Handler("MemoChange", &TProbeForm::MemoChange)},
};
TProbeForm* Probe = nullptr;

const char* probeForm =
    "object Probe: TProbeForm\n"
    "  OnCreate = FormCreate\n"
    "  object Memo1: TMemo\n"
    "    OnChange = MemoChange\n"
    "  end\n"
    "end\n";

struct TCreationFailure {
    const char* Name;
    const char* Description;
    bool FailCreate;
    const char* Message;
};

class CreationFailure : public ApplicationRun, public testing::WithParamInterface<TCreationFailure> {};

TEST_P(CreationFailure, LeavesRunAndFreesThePartlyBuiltForm) {
    const TCreationFailure& c = GetParam();
    if (c.Description != nullptr) platform().Descriptions["TPROBEFORM"] = c.Description;
    TProbeForm::FailCreate = c.FailCreate;
    Probe = nullptr;
    app.CreateForm<TProbeForm>(Probe);
    try {
        app.Run();
        FAIL() << "Run returned";
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    TProbeForm::FailCreate = false;
    EXPECT_EQ(Probe, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationFailure,
    testing::Values(TCreationFailure{"Handler", probeForm, true, "creation handler failed"},
                    TCreationFailure{"Description", "object Probe: TProbeForm\n  Lefft = 1\nend", false,
                                     "TPROBEFORM:2:3: in Probe (TProbeForm): unknown property 'Lefft'"},
                    TCreationFailure{"Missing", nullptr, false, "TPROBEFORM of class TProbeForm is not in"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ApplicationRun, ExceptionInTheLoopIsReportedAndTheLoopGoesOn) {
    platform().Descriptions["TPROBEFORM"] = probeForm;
    app.CreateForm<TProbeForm>(Probe);
    test::TTestPlatform& shown = platform();  // freed when Run returns
    bool looped = false;
    shown.Loop = [&] {
        looped = true;
        auto& peer = static_cast<test::TTestControlPeer&>(*Probe->Memo1->Peer());
        peer.Type("a");
        peer.Type("b");  // still answering after the first failure
        EXPECT_EQ(Probe->Memo1->Text(), "ab");
        EXPECT_EQ(shown.Errors, (std::vector<std::string>{"change handler failed: a", "change handler failed: ab"}));
        Probe->Close();
    };
    app.Run();
    EXPECT_TRUE(looped);
}

// A form made while the loop runs is stored into the caller's variable, and
// nothing is written through that variable afterwards: it may be a local.
TEST_F(ApplicationRun, CreateFormWhileRunningKeepsNoHoldOnTheReference) {
    platform().Descriptions["TPROBEFORM"] = probeForm;
    app.CreateForm<TProbeForm>(Probe);
    TProbeForm* local = nullptr;  // outlives Run here, so that a late write through it shows
    TProbeForm* made = nullptr;
    platform().Loop = [&] {
        app.CreateForm<TProbeForm>(local);
        made = local;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Owner(), &app);
        Probe->Close();
    };
    app.Run();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(local, made);     // freeing the form wrote nothing through the variable
    EXPECT_EQ(Probe, nullptr);  // a reference recorded before Run is cleared
    EXPECT_EQ(app.ComponentCount(), 0u);
}

struct TTerminateCase {
    const char* Name;
    bool BeforeRun;  // else in the first form's creation handler
    int FormsMade;
};

class TerminateEarly : public ApplicationRun, public testing::WithParamInterface<TTerminateCase> {};

// Once terminated, Run makes no further form, shows none and runs no loop;
// it frees what it made and returns.
TEST_P(TerminateEarly, RunMakesNoFurtherFormAndShowsNone) {
    const TTerminateCase& c = GetParam();
    platform().Descriptions["TPROBEFORM"] = probeForm;
    test::TTestPlatform& shown = platform();  // freed when Run returns
    std::vector<std::string> requests;
    shown.Fault = [&](std::string_view Request) { requests.emplace_back(Request); };
    bool looped = false;
    shown.Loop = [&] { looped = true; };
    TProbeForm::Made = 0;
    Probe = nullptr;
    TProbeForm* second = nullptr;
    if (c.BeforeRun) app.Terminate();
    TProbeForm::TerminateOnCreate = c.BeforeRun ? nullptr : &app;
    app.CreateForm<TProbeForm>(Probe);
    app.CreateForm<TProbeForm>(second);
    app.Run();
    TProbeForm::TerminateOnCreate = nullptr;
    EXPECT_EQ(TProbeForm::Made, c.FormsMade);
    EXPECT_TRUE(requests.empty()) << "a window was made: " << requests.front();
    EXPECT_FALSE(looped);
    EXPECT_EQ(Probe, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0u);
    EXPECT_TRUE(app.Terminated());
}

INSTANTIATE_TEST_SUITE_P(Table, TerminateEarly,
                         testing::Values(TTerminateCase{"BeforeRun", true, 0},
                                         TTerminateCase{"InTheCreationHandler", false, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ApplicationRun, OnExceptionReplacesTheDefaultReport) {
    std::string seen;
    app.OnException = [&](TObject* Sender, const std::exception_ptr& Error) {
        seen = std::string(Sender->ClassName()) + ": " + ExceptionMessage(Error);
    };
    try {
        throw TError("x");
    } catch (...) {
        app.HandleException(&app);
    }
    EXPECT_EQ(seen, "TComponent: x");
    EXPECT_TRUE(platform().Errors.empty());
}

// An exception that escapes Run ends the process with its message on stderr
// and exit status 1, not an abort.
TEST(ApplicationDeath, UncaughtCreationFailureExitsWithStatusOne) {
    TProbeForm::FailCreate = true;
    EXPECT_EXIT(([]() noexcept {
                    Application->Initialize();
                    test::PlatformOf(*Application).Descriptions["TPROBEFORM"] = probeForm;
                    Application->CreateForm<TProbeForm>(Probe);
                    Application->Run();
                })(),
                testing::ExitedWithCode(1), "creation handler failed");
    TProbeForm::FailCreate = false;
}

// A platform that cannot come up ends the program with one line, the
// program's name and the reason, and exit status 1: no abort, no core.
TEST(ApplicationDeath, PlatformThatCannotComeUpExitsWithStatusOne) {
    EXPECT_EXIT(([]() noexcept {
                    test::RefuseToStart = "the display refused the connection";
                    Application->Initialize();
                })(),
                testing::ExitedWithCode(1), "^core_tests: cannot open a window: the display refused the connection\n$");
}

// Caught, the same failure is an ordinary error, and the application is as
// it was made.
TEST(ApplicationLife, PlatformThatCannotComeUpRaisesTheReason) {
    TApplication app;
    test::RefuseToStart = "no display";
    try {
        app.Initialize();
        ADD_FAILURE() << "Initialize returned";
    } catch (const TPlatformError& e) {
        EXPECT_STREQ(e.what(), "cannot open a window: no display");
    }
    test::RefuseToStart.clear();
    EXPECT_THROW(app.Platform(), TPlatformError);
}

void failToFree() { throw TError("a component could not be freed"); }

class TFailsWhenFreed : public TComponent {
public:
    using TComponent::TComponent;
    ~TFailsWhenFreed() override { failToFree(); }  // ends in std::terminate
};

// An exception out of a destructor ends the program with its message and
// status 1, and the end frees nothing more: the form half-way through its
// destructor is not freed a second time.
TEST(ApplicationDeath, ExceptionOutOfADestructorEndsWithoutFreeingTwice) {
    EXPECT_EXIT(([]() noexcept {
                    Application->Initialize();
                    auto* form = new TForm(Application, Application);
                    new TFailsWhenFreed(form);
                    Application->Run();  // nothing to show: frees the form at once
                })(),
                testing::ExitedWithCode(1), "^a component could not be freed\n$");
}

// Until Initialize, the application has changed nothing of the process: a
// program that never initialises keeps its own terminate handler.
TEST(ApplicationLife, InitializeTakesTheTerminateHandlerAndRunGivesItBack) {
    const std::terminate_handler own = [] { std::abort(); };
    const std::terminate_handler before = std::set_terminate(own);
    {
        TApplication app;
        EXPECT_EQ(std::get_terminate(), own);
        app.Initialize();
        EXPECT_NE(std::get_terminate(), own);
        app.Run();  // nothing recorded: no loop, and the platform goes
        EXPECT_EQ(std::get_terminate(), own);
    }
    std::set_terminate(before);
}

}  // namespace
