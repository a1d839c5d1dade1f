// Runs the Win32 backend's tests with the real Win32 platform brought up.
#include <gtest/gtest.h>

#include "framework/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    framework::Application->Initialize();
    return RUN_ALL_TESTS();
}
