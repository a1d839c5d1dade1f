// SPDX-License-Identifier: MIT
// Micro-benchmarks of the core: the description of Form1 read, applied, and
// both, as Application.Run does when it makes the main form; and a TMyMemo
// made and freed. No window is made: the platform here has none.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

#include "EmbeddedDescriptions.h"
#include "Platform.h"
#include "Unit1.h"
#include "framework/Description.h"
#include "framework/Errors.h"

namespace framework {

namespace {
// Finds the descriptions the build embedded; refuses everything that needs a
// toolkit, which nothing measured here asks for.
class TWindowlessPlatform : public TPlatform {
public:
    void RunLoop() override {}
    void Quit() override {}
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm&) override { refuse("a window"); }
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl&, TFormPeer&) override { refuse("a control's view"); }
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int, int) override { refuse("a bitmap"); }
    void ShowError(std::string_view) noexcept override {}
    std::vector<TRect> WorkAreas() override { return {}; }
    std::optional<std::string_view> FindDescription(std::string_view Name) override {
        return FindEmbeddedDescription(Name);
    }

private:
    [[noreturn]] static void refuse(const char* what) {
        throw TPlatformError(std::string("the benchmarks' platform cannot make ") + what);
    }
};
}  // namespace

// What the forms measured here are made by, as the application makes its own.
TFormHost& windowless() {
    static TWindowlessPlatform platform;
    static TPlatformFormHost host(platform);
    return host;
}

}  // namespace framework

namespace {

using namespace framework;

std::string_view form1Text() { return *FindEmbeddedDescription("TFORM1"); }

// The text of TFORM1 into a tree.
void BM_ReadForm1(benchmark::State& state) {
    const std::string_view text = form1Text();
    for (auto _ : state) {
        TDescription d = ReadDescription("TFORM1", text);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadForm1);

// A tree read once, applied to a new TForm1 each time; the form is made and
// freed inside the loop, as it must be for each application.
void BM_ApplyForm1(benchmark::State& state) {
    const TDescription d = ReadDescription("TFORM1", form1Text());
    for (auto _ : state) {
        TForm1 form(nullptr);
        LoadDescription(form, TForm1::Bindings, d);
        benchmark::DoNotOptimize(form.Memo1);
    }
}
BENCHMARK(BM_ApplyForm1);

// What the two above measure together, in one loop: the target of 20 us.
void BM_ReadAndApplyForm1(benchmark::State& state) {
    const std::string_view text = form1Text();
    for (auto _ : state) {
        TForm1 form(nullptr);
        LoadDescription(form, TForm1::Bindings, ReadDescription("TFORM1", text));
        benchmark::DoNotOptimize(form.Memo1);
    }
}
BENCHMARK(BM_ReadAndApplyForm1);

// The form as Application.Run makes it: the description looked up, read and
// applied, OnCreate fired (FormCreate makes the TMyMemo), then all freed.
void BM_NewForm1(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TForm1> form(NewForm<TForm1>(nullptr, windowless()));
        benchmark::DoNotOptimize(form->Memo1);
    }
}
BENCHMARK(BM_NewForm1);

// An empty TForm1 made and freed: the part of the two loops above that is
// not the description's.
void BM_EmptyForm1(benchmark::State& state) {
    for (auto _ : state) {
        TForm1 form(nullptr);
        benchmark::DoNotOptimize(&form);
    }
}
BENCHMARK(BM_EmptyForm1);

// A TMyMemo made with a form as its owner and freed, as FormCreate makes it.
void BM_MyMemo(benchmark::State& state) {
    TForm1 owner(nullptr);
    for (auto _ : state) {
        auto* memo = new TMyMemo(&owner);
        benchmark::DoNotOptimize(memo);
        delete memo;  // leaves the owner's list
    }
}
BENCHMARK(BM_MyMemo);

}  // namespace

// The same operations, each repeated Count times in a function of its own, for
// counting their instructions under callgrind (bench/micro/instructions.sh):
// counts, unlike times, do not depend on the machine's load.
extern "C" {
[[gnu::noinline]] void CountReadForm1(int Count) {
    for (int i = 0; i < Count; ++i) benchmark::DoNotOptimize(ReadDescription("TFORM1", form1Text()));
}
[[gnu::noinline]] void CountApplyForm1(int Count, const TDescription& Description) {
    for (int i = 0; i < Count; ++i) {
        TForm1 form(nullptr);
        LoadDescription(form, TForm1::Bindings, Description);
    }
}
[[gnu::noinline]] void CountReadAndApplyForm1(int Count) {
    for (int i = 0; i < Count; ++i) {
        TForm1 form(nullptr);
        LoadDescription(form, TForm1::Bindings, ReadDescription("TFORM1", form1Text()));
    }
}
[[gnu::noinline]] void CountNewForm1(int Count) {
    for (int i = 0; i < Count; ++i) delete NewForm<TForm1>(nullptr, windowless());
}
[[gnu::noinline]] void CountMyMemo(int Count, TForm1& Owner) {
    for (int i = 0; i < Count; ++i) delete new TMyMemo(&Owner);
}
}

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--repeat") {
        // Each once, then Count times: the first call binds the library
        // functions the operation calls.
        const int count = std::atoi(argv[2]);
        const TDescription description = ReadDescription("TFORM1", form1Text());
        TForm1 owner(nullptr);
        for (int n : {1, count}) {
            CountReadForm1(n);
            CountApplyForm1(n, description);
            CountReadAndApplyForm1(n);
            CountNewForm1(n);
            CountMyMemo(n, owner);
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
