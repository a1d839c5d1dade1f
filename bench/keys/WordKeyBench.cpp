// SPDX-License-Identifier: MIT
// What a word key costs in a large memo on this backend: a shown memo holding
// 200,000 lines, 5 MB, the caret in its middle; each key pressed through the
// toolkit as the backend tests press it, one press timed at a time. Shift+Right,
// which the native control handles alone, is the measure to compare with.
//
//     word_key_bench [presses]    (default 200)
//
// Prints one row a key: the median, the 90th percentile and the slowest press.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "framework/Form.h"
#include "framework/Memo.h"

// What the backend's helpers ask for: the platform and host main brings up.
namespace framework::test {
namespace {
TPlatform* shownOn = nullptr;
TFormHost* hostedBy = nullptr;
}  // namespace
TPlatform& BackendPlatform() { return *shownOn; }
TFormHost& BackendHost() { return *hostedBy; }
}  // namespace framework::test

namespace {

using namespace framework;
using Clock = std::chrono::steady_clock;

constexpr std::size_t LineCount = 200000;

// 200,000 lines of 25 characters and a line break: 5.2 MB.
std::string largeText() {
    const std::string line = "the quick brown fox jumps\n";
    std::string text;
    text.reserve(line.size() * LineCount);
    for (std::size_t i = 0; i < LineCount; ++i) text += line;
    return text;
}

struct TRow {
    const char* Name;
    void (*Press)(TControlPeer&);
};

void report(const char* Name, std::vector<double>& Milliseconds) {
    std::sort(Milliseconds.begin(), Milliseconds.end());
    std::printf("| %s | %zu | %.3f | %.3f | %.3f |\n", Name, Milliseconds.size(), Milliseconds[Milliseconds.size() / 2],
                Milliseconds[Milliseconds.size() * 9 / 10], Milliseconds.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::unique_ptr<TPlatform> platform = CreatePlatform();
    TPlatformFormHost host(*platform);
    test::shownOn = platform.get();
    test::hostedBy = &host;
    int status = 0;
    try {
        TForm form(nullptr, &host);
        form.ClientWidth = 368;
        form.ClientHeight = 180;
        auto* memo = new TMemo(&form);  // owned by the form
        memo->Position = {120, 56};
        memo->Size = {137, 65, false};
        memo->SetParent(&form);
        const std::string text = largeText();
        memo->SetText(text);
        form.Show();
        TControlPeer& view = *memo->Peer();
        const std::size_t middle = (LineCount / 2) * 26 + 4;  // inside a word of the middle line

        using enum test::TWordKey;
        const TRow rows[] = {
            {"Shift+Right (the control's own)",
             [](TControlPeer& v) { test::PressSelectionKey(v, test::TSelectionKey::ShiftRight); }},
            {"Ctrl+Right", [](TControlPeer& v) { test::PressWordKey(v, CtrlRight); }},
            {"Ctrl+Left", [](TControlPeer& v) { test::PressWordKey(v, CtrlLeft); }},
            {"Ctrl+Shift+Right", [](TControlPeer& v) { test::PressWordKey(v, CtrlShiftRight); }},
            {"Ctrl+Delete", [](TControlPeer& v) { test::PressWordKey(v, CtrlDelete); }},
            {"Ctrl+Backspace", [](TControlPeer& v) { test::PressWordKey(v, CtrlBackspace); }},
        };
        std::printf("%zu lines, %zu bytes; caret in the middle line\n\n", LineCount, text.size());
        std::printf("| key | presses | median (ms) | 90th percentile (ms) | slowest (ms) |\n|---|---|---|---|---|\n");
        for (const TRow& row : rows) {
            // Each press from the same place; a deleting key takes a word
            // of the 5 MB each time.
            memo->SetText(text);
            std::vector<double> times;
            for (int i = 0; i < presses; ++i) {
                test::PlaceCaret(view, middle);
                const Clock::time_point start = Clock::now();
                row.Press(view);
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            report(row.Name, times);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "word_key_bench: %s\n", error.what());
        status = 1;
    }
    return status;
}
