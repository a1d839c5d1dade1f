// SPDX-License-Identifier: MIT
// What a form of n memos costs on this backend: the memos given to the shown
// form one at a time, then the form freed with its memos, each step timed on
// its own; n = 300, 600 and 900 unless given.
//
//     form_free_bench [n...]
//
// Prints one row an n.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform.h"
#include "framework/Form.h"
#include "framework/Memo.h"

namespace {

using namespace framework;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    bool stacked = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--stacked")
            stacked = true;
        else
            counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty()) counts = {300, 600, 900};
    const std::unique_ptr<TPlatform> platform = CreatePlatform();
    TPlatformFormHost host(*platform);
    int status = 0;
    try {
        std::printf("| memos | added to the shown form (ms) | form freed (ms) |\n|---|---|---|\n");
        for (const int count : counts) {
            auto form = std::make_unique<TForm>(nullptr, &host);
            form->ClientWidth = 640;
            form->ClientHeight = 480;
            form->Show();
            const Clock::time_point adding = Clock::now();
            for (int i = 0; i < count; ++i) {
                auto* memo = new TMemo(form.get());  // owned by the form
                if (!stacked) {
                    memo->Position = {static_cast<float>(i % 20 * 30), static_cast<float>(i / 20 % 20 * 20)};
                    memo->Size = {30, 20, false};
                }
                memo->SetParent(form.get());
            }
            const double added = millisecondsSince(adding);
            const Clock::time_point freeing = Clock::now();
            form.reset();
            std::printf("| %d | %.1f | %.1f |\n", count, added, millisecondsSince(freeing));
            std::fflush(stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "form_free_bench: %s\n", error.what());
        status = 1;
    }
    return status;
}
