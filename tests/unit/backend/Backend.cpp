// SPDX-License-Identifier: MIT
#include "Backend.h"

#include <gtest/gtest.h>

#include <memory>

namespace framework::test {
namespace {
std::unique_ptr<TPlatform> platform;
std::unique_ptr<TPlatformFormHost> host;
}  // namespace

TPlatform& BackendPlatform() { return *platform; }
TFormHost& BackendHost() { return *host; }

int RunBackendTests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform = CreatePlatform();
    host = std::make_unique<TPlatformFormHost>(*platform);
    const int status = RUN_ALL_TESTS();
    host.reset();
    platform.reset();
    return status;
}

}  // namespace framework::test
