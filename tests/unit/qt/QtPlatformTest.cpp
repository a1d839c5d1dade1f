// The Qt platform's event loop: a Quit that comes before the loop still ends it.
#include <gtest/gtest.h>
#include <QObject>
#include <QTimer>

#include "framework/Application.h"
#include "Platform.h"

using namespace framework;

namespace {

TEST(QtPlatform, QuitBeforeRunLoopEndsTheLoopAtOnce) {
    TPlatform& platform = Application->Platform();
    QObject context;  // takes the probe with it if the loop never ran
    bool loopRan = false;
    QTimer::singleShot(0, &context, [&] {
        loopRan = true;
        platform.Quit();
    });

    platform.Quit();
    platform.RunLoop();

    EXPECT_FALSE(loopRan) << "the loop handled events after Quit had been called";
}

}  // namespace
