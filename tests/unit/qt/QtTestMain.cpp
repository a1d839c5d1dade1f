// Runs the Qt backend's tests with the real Qt platform brought up, on Qt's
// offscreen platform unless the environment names another.
#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    framework::Application->Initialize();
    return RUN_ALL_TESTS();
}
