// SPDX-License-Identifier: MIT
// Built only into the sweep's build of a backend; see FaultInjection.h.
#include "FaultInjection.h"

#include <algorithm>

namespace framework {
namespace {

// Counts requests and fails the one RefuseRequest chose, keeping its name until the next choice.
// The tally of native objects is separate, and restarting the request count leaves it alone.
int held = 0;
int refuseAt = 0;
int counted = 0;
char refused[96] = "";
std::size_t refusedLength = 0;

}  // namespace

bool RequestRefused(std::string_view Request) noexcept {
    // The first request counts as 1, so a refuseAt of 0 refuses none.
    if (++counted != refuseAt) return false;
    // A name longer than the buffer is cut to fit.
    refusedLength = std::min(Request.size(), sizeof refused);
    std::copy_n(Request.data(), refusedLength, refused);
    return true;
}

void RefuseRequest(int N) noexcept {
    refuseAt = N;
    counted = 0;
    refusedLength = 0;
}

int RequestCount() noexcept { return counted; }

void CountNativeObject(int Change) noexcept { held += Change; }

int NativeObjectsHeld() noexcept { return held; }

std::string_view RefusedRequest() noexcept { return {refused, refusedLength}; }

}  // namespace framework
