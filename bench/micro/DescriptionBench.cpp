// SPDX-License-Identifier: MIT
// How long the costliest descriptions we know take, each as large as the
// reader accepts (tests/fuzz/HostileDescriptions.h): read and checked as
// formc --check does, and read and applied to a new TForm1 (then freed) as
// the program does. Whether each loads or stops, and where, is the bounds
// tests' business; this only times them.
#include <benchmark/benchmark.h>

#include "HostileDescriptions.h"
#include "Unit1.h"
#include "framework/Description.h"
#include "framework/Errors.h"

namespace framework {
// Nothing here is shown: no toolkit is needed.
std::unique_ptr<TPlatform> CreatePlatform() { throw TPlatformError("no toolkit in the description benchmark"); }
}  // namespace framework

namespace {

using namespace framework;

void checkAsFormcDoes(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        try {
            CheckDescription(ReadDescription("T", text));
        } catch (const TDescriptionError& e) {
            benchmark::DoNotOptimize(e.Line());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void loadAsTheProgramDoes(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        try {
            TForm1 form(nullptr);
            LoadDescription(form, TForm1::Bindings, ReadDescription("TFORM1", text));
        } catch (const TDescriptionError& e) {
            benchmark::DoNotOptimize(e.Line());
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    for (const auto& c : hostile::HostileCases()) {
        const std::string text = c.Make(TDescriptionLimits{}.MaxBytes).Text;  // each benchmark keeps a copy
        benchmark::RegisterBenchmark(("Check/" + c.Name).c_str(), checkAsFormcDoes, text)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Load/" + c.Name).c_str(), loadAsTheProgramDoes, text)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
