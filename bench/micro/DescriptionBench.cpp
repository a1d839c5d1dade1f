// SPDX-License-Identifier: MIT
// How long the costliest descriptions we know take, each as large as the
// reader accepts (tests/fuzz/HostileDescriptions.h): read and checked as
// formc --check does, and read and applied to a new TForm1 (then freed) as
// the program does. Whether each loads or stops, and where, is the bounds
// tests' business; this only times them. And what n and 2n memos cost
// given to a form before and after it is shown, on a window that places its
// views one at a time as a toolkit's does, and what freeing the shown form
// then costs.
#include <benchmark/benchmark.h>

#include <list>
#include <unordered_map>

#include "HostileDescriptions.h"
#include "Platform.h"
#include "Unit1.h"
#include "framework/Description.h"
#include "framework/Errors.h"
#include "framework/Memo.h"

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

// What every window of a platform was asked: placements, and the views freed
// while it was shown (each uncovers, and has repainted, what lay under it)
// or hidden.
struct TWindowCounts {
    std::int64_t Placements = 0;
    std::int64_t FreedInSight = 0;
    std::int64_t FreedHidden = 0;
};

// A window that keeps its views in order, one placement a view, as a
// toolkit's window order or focus chain does; it counts the placements.
class TOrderWindow final : public TFormPeer {
public:
    explicit TOrderWindow(TWindowCounts& ACounts) : Counts(ACounts) {}
    void SetCaption(std::string_view) override {}
    void Show(bool) override { Shown = true; }
    void Hide() override { Shown = false; }
    bool Active() const override { return false; }
    float Scale() const override { return 1.0f; }
    std::unique_ptr<TCanvasPeer> CreateCanvas() override;
    void SetTabOrder(const std::vector<TControlPeer*>& Peers) override {
        TControlPeer* previous = nullptr;
        for (TControlPeer* peer : Peers) {
            place(*peer, previous);
            previous = peer;
        }
    }
    void InsertInTabOrder(TControlPeer& Peer, TControlPeer* Previous, TControlPeer*) override { place(Peer, Previous); }
    TSize WindowSize() const override { return {100, 100}; }
    void MoveTo(int, int) override {}
    void Forget(TControlPeer& Peer) {
        if (const auto at = where_.find(&Peer); at != where_.end()) {
            order_.erase(at->second);
            where_.erase(at);
        }
    }

    std::int64_t Placements = 0;
    bool Shown = false;
    TWindowCounts& Counts;

private:
    void place(TControlPeer& Peer, TControlPeer* Previous) {
        Forget(Peer);
        const auto at = Previous != nullptr ? std::next(where_.at(Previous)) : order_.begin();
        where_[&Peer] = order_.insert(at, &Peer);
        ++Placements;
        ++Counts.Placements;
    }
    std::list<TControlPeer*> order_;
    std::unordered_map<TControlPeer*, std::list<TControlPeer*>::iterator> where_;
};

class TNoCanvas final : public TCanvasPeer {
public:
    float Width() const override { return 100; }
    float Height() const override { return 100; }
    TSize PixelSize() const override { return {100, 100}; }
    bool BeginScene() override { return false; }
    void DrawLine(TPointF, TPointF, float, const TStrokeBrush&) override {}
    void EndScene() override {}
    TAlphaColor Pixel(int, int) const override { return 0; }
};

std::unique_ptr<TCanvasPeer> TOrderWindow::CreateCanvas() { return std::make_unique<TNoCanvas>(); }

class TOrderedView final : public TControlPeer {
public:
    explicit TOrderedView(TOrderWindow& AWindow) : window_(AWindow) {}
    ~TOrderedView() override {
        ++(window_.Shown ? window_.Counts.FreedInSight : window_.Counts.FreedHidden);
        window_.Forget(*this);
    }
    void SetBounds(const TRect&) override {}
    void SetVisible(bool) override {}
    TRect ShownBounds() const override { return {}; }
    void SetFocus() override {}
    bool HasFocus() const override { return false; }
    void ClearFocus() override {}

private:
    TOrderWindow& window_;
};

class TOrderPlatform final : public TPlatform, public TFormHost {
public:
    void RunLoop() override {}
    void Quit() override {}
    std::unique_ptr<TFormPeer> CreateFormPeer(TForm&) override { return std::make_unique<TOrderWindow>(Counts); }
    std::unique_ptr<TControlPeer> CreateControlPeer(TControl&, TFormPeer& Parent) override {
        return std::make_unique<TOrderedView>(static_cast<TOrderWindow&>(Parent));
    }
    std::unique_ptr<TCanvasPeer> CreateBitmapCanvas(int, int) override { return std::make_unique<TNoCanvas>(); }
    void ShowError(std::string_view) noexcept override {}
    std::optional<std::string_view> FindDescription(std::string_view) override { return std::nullopt; }
    std::vector<TRect> WorkAreas() override { return {}; }
    TPlatform& Platform() const override { return const_cast<TOrderPlatform&>(*this); }
    void FormClosed(TForm&) override {}
    void FormDestroyed(TForm&) noexcept override {}

    TWindowCounts Counts;
};

// A shown form given n memos, after it was shown or before.
std::unique_ptr<TForm> shownFormOfMemos(TOrderPlatform& APlatform, std::int64_t ACount, bool AfterShow) {
    auto form = std::make_unique<TForm>(nullptr, &APlatform);
    if (AfterShow) form->Show();
    for (std::int64_t i = 0; i < ACount; ++i) (new TMemo(form.get()))->SetParent(form.get());
    if (!AfterShow) form->Show();
    return form;
}

// A shown form of n memos freed; made outside the timing. What the window
// was asked while it went, a view at a time: placements, and the views
// freed while it was shown or hidden.
void freeShownForm(benchmark::State& state) {
    TOrderPlatform platform;
    TWindowCounts whileFreeing;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TForm> form = shownFormOfMemos(platform, state.range(0), false);
        const TWindowCounts before = platform.Counts;
        state.ResumeTiming();
        form.reset();
        whileFreeing.Placements += platform.Counts.Placements - before.Placements;
        whileFreeing.FreedInSight += platform.Counts.FreedInSight - before.FreedInSight;
        whileFreeing.FreedHidden += platform.Counts.FreedHidden - before.FreedHidden;
    }
    const auto perFree = [](std::int64_t Count) {
        return benchmark::Counter(static_cast<double>(Count), benchmark::Counter::kAvgIterations);
    };
    state.counters["placements"] = perFree(whileFreeing.Placements);
    state.counters["freedInSight"] = perFree(whileFreeing.FreedInSight);
    state.counters["freedHidden"] = perFree(whileFreeing.FreedHidden);
}

// n memos given to a form, after it is shown or before; the form is freed
// outside the timing.
void addMemos(benchmark::State& state, bool AfterShow) {
    TOrderPlatform platform;
    std::int64_t placements = 0;
    for (auto _ : state) {
        std::unique_ptr<TForm> form = shownFormOfMemos(platform, state.range(0), AfterShow);
        placements += static_cast<TOrderWindow*>(form->Peer())->Placements;
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["placements"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kAvgIterations);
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
    for (const bool afterShow : {true, false})
        benchmark::RegisterBenchmark(afterShow ? "MemosAddedToAShownForm" : "MemosAddedBeforeShow", addMemos, afterShow)
            ->Arg(300)
            ->Arg(600)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShownFormOfMemosFreed", freeShownForm)
        ->Arg(300)
        ->Arg(600)
        ->Arg(900)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
