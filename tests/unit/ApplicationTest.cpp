// The application's sequence: CreateForm records, Run creates, shows and
// loops; failures in creation leave Run, failures in the loop do not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestPlatform.h"
#include "Unit1.h"
#include "framework/Application.h"
#include "framework/Errors.h"
#include "platform/Platform.h"

using namespace framework;

namespace {

std::string unit1Form() {
    std::ifstream in(ZANTEREL_SOURCE_DIR "/Unit1.form", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ApplicationRun : public testing::Test {
protected:
    void SetUp() override {
        test::Platform().Descriptions["TFORM1"] = unit1Form();
        test::Platform().Errors.clear();
        test::Platform().Loop = nullptr;
    }
    void TearDown() override {
        Application->DestroyComponents();
        Form1 = nullptr;
        Application->OnException = nullptr;
    }
};

TEST_F(ApplicationRun, CreateFormOnlyRecordsAndRunBuildsShowsAndLoops) {
    Application->CreateForm<TForm1>(Form1);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0u);

    bool looped = false;
    test::Platform().Loop = [&] {
        looped = true;
        ASSERT_NE(Form1, nullptr);
        EXPECT_EQ(Application->MainForm(), Form1);
        EXPECT_EQ(Form1->Owner(), Application);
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

        Form1->PeerCloseRequested();  // the person closes the window
    };
    Application->Run();
    EXPECT_TRUE(looped);
    EXPECT_TRUE(test::Platform().QuitCalled);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(test::Platform().Errors.empty());
}

// A form whose creation can be made to fail.
class TProbeForm : public TForm {
public:
    using TForm::TForm;
    TMemo* Memo1 = nullptr;
    void FormCreate(TObject*) {
        new TMemo(this);  // something owned, to be freed with the failed form
        if (FailCreate) throw TError("creation handler failed");
    }
    void MemoChange(TObject*) { throw TError("change handler failed: " + Memo1->Text()); }
    static inline bool FailCreate = false;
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
    if (c.Description != nullptr)
        test::Platform().Descriptions["TPROBEFORM"] = c.Description;
    else
        test::Platform().Descriptions.erase("TPROBEFORM");
    TProbeForm::FailCreate = c.FailCreate;
    Probe = nullptr;
    Application->CreateForm<TProbeForm>(Probe);
    try {
        Application->Run();
        FAIL() << "Run returned";
    } catch (const TError& e) {
        EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(Probe, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreationFailure,
    testing::Values(TCreationFailure{"Handler", probeForm, true, "creation handler failed"},
                    TCreationFailure{"Description", "object Probe: TProbeForm\n  Lefft = 1\nend", false,
                                     "TPROBEFORM:2:3: in Probe (TProbeForm): unknown property 'Lefft'"},
                    TCreationFailure{"Missing", nullptr, false, "TPROBEFORM of class TProbeForm is not in"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ApplicationRun, ExceptionInTheLoopIsReportedAndTheLoopGoesOn) {
    test::Platform().Descriptions["TPROBEFORM"] = probeForm;
    TProbeForm::FailCreate = false;
    Application->CreateForm<TProbeForm>(Probe);
    test::Platform().Loop = [] {
        auto& peer = static_cast<test::TTestMemoPeer&>(*Probe->Memo1->Peer());
        peer.Type("a");
        peer.Type("b");  // still answering after the first failure
        Probe->Close();
    };
    Application->Run();
    EXPECT_EQ(test::Platform().Errors,
              (std::vector<std::string>{"change handler failed: a", "change handler failed: ab"}));
    EXPECT_EQ(Probe->Memo1->Text(), "ab");
}

TEST_F(ApplicationRun, OnExceptionReplacesTheDefaultReport) {
    std::string seen;
    Application->OnException = [&](TObject* Sender, const std::exception_ptr& Error) {
        seen = std::string(Sender->ClassName()) + ": " + ExceptionMessage(Error);
    };
    try {
        throw TError("x");
    } catch (...) {
        Application->HandleException(Application);
    }
    EXPECT_EQ(seen, "TComponent: x");
    EXPECT_TRUE(test::Platform().Errors.empty());
}

// An exception that escapes Run ends the process with its message on stderr
// and exit status 1, not an abort.
TEST(ApplicationDeath, UncaughtCreationFailureExitsWithStatusOne) {
    test::Platform().Descriptions["TPROBEFORM"] = probeForm;
    TProbeForm::FailCreate = true;
    EXPECT_EXIT(([]() noexcept {
                    Application->CreateForm<TProbeForm>(Probe);
                    Application->Run();
                })(),
                testing::ExitedWithCode(1), "creation handler failed");
    TProbeForm::FailCreate = false;
}

}  // namespace
