// SPDX-License-Identifier: MIT
#include "Backend.h"

#include <gtest/gtest.h>

#include <memory>

#include "TestViews.h"

namespace framework::test {
namespace {

// Brings up one platform for the whole test run, wraps it so that test-only controls get views
// too, and lends it to the tests; the accessors are valid only while RunBackendTests runs them.
std::unique_ptr<TPlatform> platform;
std::unique_ptr<TWithTestViews> withTestViews;
std::unique_ptr<TPlatformFormHost> host;

}  // namespace

TPlatform& BackendPlatform() { return *platform; }
TFormHost& BackendHost() { return *host; }

std::unique_ptr<TControlPeer> MakeStaticView(TControl& Control, TFormPeer& Window) {
    return MakeStaticView(*platform, Control, Window);
}

int RunBackendTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform = CreatePlatform();
    withTestViews = std::make_unique<TWithTestViews>(*platform);
    host = std::make_unique<TPlatformFormHost>(*withTestViews);
    const int status = RUN_ALL_TESTS();
    // Freed in the reverse order of making, as withTestViews holds a reference to the platform.
    host.reset();
    withTestViews.reset();
    platform.reset();
    return status;
}

}  // namespace framework::test
