// SPDX-License-Identifier: MIT
// The one seam of the fault-injection sweep (tests/reliability/faults/). A
// backend asks RequestRefused before each request to its toolkit that can
// fail and, when told so, takes the path it takes when the toolkit refuses:
//
//     window = RequestRefused("CreateWindowEx") ? nullptr : CreateWindowExW(...);
//
// Only the sweep's own build of a backend defines ZANTEREL_FAULT_INJECTION
// and links FaultInjection.cpp; in every other build, the program that ships
// included, the answer is a constant no and the question compiles to nothing.
#pragma once

#include <string_view>

namespace framework {

#ifdef ZANTEREL_FAULT_INJECTION
// Counts Request; true when it is the one chosen to fail.
bool RequestRefused(std::string_view Request) noexcept;
// Chooses the Nth request from now on to fail (0: none) and restarts the count.
void RefuseRequest(int N) noexcept;
// The requests counted since RefuseRequest.
int RequestCount() noexcept;
// The name of the request refused since RefuseRequest; empty when none was.
std::string_view RefusedRequest() noexcept;
// Counts a native object the backend made (+1) or freed (-1), where the
// toolkit cannot count them for the sweep (GDI objects, under Wine).
void CountNativeObject(int Change) noexcept;
// The objects counted and not freed.
int NativeObjectsHeld() noexcept;
#else
constexpr bool RequestRefused(std::string_view) noexcept { return false; }
constexpr void CountNativeObject(int) noexcept {}
#endif

}  // namespace framework
