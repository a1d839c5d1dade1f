// SPDX-License-Identifier: MIT
// GoogleTest's Notification, for the 32-bit Windows build, whose compiler has
// Windows' own threads under the C++ library and so no std::mutex or
// std::condition_variable, which GoogleTest 1.12's own one is made of
// (cmake/ZanterelWineTests.cmake puts this file before each of its sources and
// ours). GoogleTest uses it only to start the threads of its own tests of
// itself (a wait that spins does for those); ours assert from the thread
// that runs them.
#pragma once

#include <atomic>

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
