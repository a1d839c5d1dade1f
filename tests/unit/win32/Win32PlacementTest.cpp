// SPDX-License-Identifier: MIT
// Where a form's window stands on monitors of any DPI and any place: the
// conversions between logical units and a monitor's pixels, driven by tables
// of monitors Wine cannot show (it has one, at the origin, at 96 DPI).
#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform.h"
#include "Win32Placement.h"

using namespace framework;

namespace {

std::string text(const RECT& R) {
    return "(" + std::to_string(R.left) + ", " + std::to_string(R.top) + ")-(" + std::to_string(R.right) + ", " +
           std::to_string(R.bottom) + ")";
}

std::string text(const TRect& R) {
    return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ") " + std::to_string(R.Width) + "x" +
           std::to_string(R.Height);
}

// A monitor: its screen and work area in device pixels, its DPI, and the
// work area in logical units, rounded inwards.
struct TMonitor {
    RECT Screen;
    RECT Work;
    UINT Dpi;
    TRect Logical;
};

struct TLayout {
    const char* Name;
    std::vector<TMonitor> Monitors;
    friend void PrintTo(const TLayout& Layout, std::ostream* Out) { *Out << Layout.Name; }
};

// The monitors' sizes and taskbars are no whole number of logical units at
// their scale, where the rounding shows: a work area rounded outwards would
// let a window cross its edge by a pixel.
const TLayout layouts[] = {
    // One monitor at the origin, each scale, a taskbar at the top, the left or the bottom.
    {"Scale100TaskbarTop", {{{0, 0, 1366, 768}, {0, 40, 1366, 768}, 96, {0, 40, 1366, 728}}}},
    {"Scale100TaskbarLeft", {{{0, 0, 1366, 768}, {62, 0, 1366, 768}, 96, {62, 0, 1304, 768}}}},
    {"Scale100TaskbarBottom", {{{0, 0, 1366, 768}, {0, 0, 1366, 728}, 96, {0, 0, 1366, 728}}}},
    {"Scale125TaskbarTop", {{{0, 0, 1366, 768}, {0, 51, 1366, 768}, 120, {0, 41, 1092, 573}}}},
    {"Scale125TaskbarLeft", {{{0, 0, 1366, 768}, {78, 0, 1366, 768}, 120, {63, 0, 1029, 614}}}},
    {"Scale125TaskbarBottom", {{{0, 0, 1366, 768}, {0, 0, 1366, 717}, 120, {0, 0, 1092, 573}}}},
    {"Scale150TaskbarTop", {{{0, 0, 1600, 900}, {0, 61, 1600, 900}, 144, {0, 41, 1066, 559}}}},
    {"Scale150TaskbarLeft", {{{0, 0, 1600, 900}, {94, 0, 1600, 900}, 144, {63, 0, 1003, 600}}}},
    {"Scale150TaskbarBottom", {{{0, 0, 1600, 900}, {0, 0, 1600, 839}, 144, {0, 0, 1066, 559}}}},
    {"Scale175TaskbarTop", {{{0, 0, 2560, 1440}, {0, 71, 2560, 1440}, 168, {0, 41, 1462, 781}}}},
    {"Scale175TaskbarLeft", {{{0, 0, 2560, 1440}, {109, 0, 2560, 1440}, 168, {63, 0, 1399, 822}}}},
    {"Scale175TaskbarBottom", {{{0, 0, 2560, 1440}, {0, 0, 2560, 1369}, 168, {0, 0, 1462, 782}}}},
    // More than one monitor: the logical area of each keeps its origin.
    {"SecondMonitorAtTheRight",
     {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, {0, 0, 1920, 1040}},
      {{1920, 0, 4480, 1440}, {1920, 0, 4480, 1379}, 144, {1920, 0, 1706, 919}}}},
    {"MonitorAboveTheFirst",
     {{{0, 0, 1366, 768}, {0, 0, 1366, 717}, 120, {0, 0, 1092, 573}},
      {{0, -1080, 1920, 0}, {0, -1080, 1920, 0}, 168, {0, -1080, 1097, 617}}}},
    {"MonitorAtANegativePosition",
     {{{0, 0, 1920, 1080}, {62, 0, 1920, 1080}, 96, {62, 0, 1858, 1080}},
      {{-1366, -300, 0, 468}, {-1366, -300, 0, 419}, 120, {-1366, -300, 1092, 575}}}},
};

class Win32Placement : public ::testing::TestWithParam<TLayout> {};

TEST_P(Win32Placement, WorkAreasInLogicalUnitsLieInsideTheRealOnes) {
    for (const TMonitor& monitor : GetParam().Monitors)
        EXPECT_EQ(text(win32::logicalWorkArea(monitor.Screen, monitor.Work, monitor.Dpi)), text(monitor.Logical))
            << "the work area " << text(monitor.Work) << " at " << monitor.Dpi << " DPI";
}

// What a person sees of the rounding: a window the core moves into a work
// area, against any of its corners, stands inside that work area's pixels,
// on the monitor it was moved onto. Each window size the monitor's scale can
// round differently.
TEST_P(Win32Placement, AWindowMovedIntoAWorkAreaStaysInsideItsPixels) {
    const std::vector<TMonitor>& monitors = GetParam().Monitors;
    std::vector<TRect> areas;
    areas.reserve(monitors.size());
    for (const TMonitor& monitor : monitors)
        areas.push_back(win32::logicalWorkArea(monitor.Screen, monitor.Work, monitor.Dpi));
    for (std::size_t target = 0; target < monitors.size(); ++target)
        for (int k = 0; k < 12; ++k) {
            const TMonitor& monitor = monitors[target];
            const SIZE pixels{380 + k, 215 + k};  // the window at the monitor's DPI
            const TSize size = win32::logicalWindowSize(pixels, monitor.Dpi);
            const TRect& area = areas[target];
            // One unit past each corner: the window overlaps this area most.
            const int left = area.Left - 1;
            const int right = area.Left + area.Width - size.Width + 1;
            const int top = area.Top - 1;
            const int bottom = area.Top + area.Height - size.Height + 1;
            for (const POINT corner :
                 {POINT{left, top}, POINT{right, top}, POINT{left, bottom}, POINT{right, bottom}}) {
                const TRect place = ReachableWindowRect({corner.x, corner.y, size.Width, size.Height}, areas);
                const std::string what = "a window of " + std::to_string(pixels.cx) + "x" + std::to_string(pixels.cy) +
                                         " pixels moved into " + text(area) + " to " + text(place);
                // Found as the form's window finds its monitor: the first that holds its corner.
                std::optional<POINT> device;
                std::size_t found = 0;
                for (; found < monitors.size() && !device; ++found)
                    device = win32::devicePointOn({place.Left, place.Top}, monitors[found].Screen, monitors[found].Dpi);
                ASSERT_TRUE(device.has_value()) << what << ": on no monitor";
                EXPECT_EQ(found - 1, target) << what << ": on another monitor";
                const RECT& work = monitor.Work;
                EXPECT_TRUE(device->x >= work.left && device->y >= work.top && device->x + pixels.cx <= work.right &&
                            device->y + pixels.cy <= work.bottom)
                    << what << ": at (" << device->x << ", " << device->y << ") it crosses the work area "
                    << text(work);
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Win32Placement, ::testing::ValuesIn(layouts),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TPointCase {
    const char* Name;
    POINT Logical;
    RECT Monitor;
    UINT Dpi;
    std::optional<POINT> Device;
};

class Win32DevicePoint : public ::testing::TestWithParam<TPointCase> {};

// A point in logical units is on a monitor when its offset from the
// monitor's origin, scaled, is within the monitor; it stands there.
TEST_P(Win32DevicePoint, IsTheMonitorsOwn) {
    const TPointCase& c = GetParam();
    const std::optional<POINT> device = win32::devicePointOn(c.Logical, c.Monitor, c.Dpi);
    ASSERT_EQ(device.has_value(), c.Device.has_value()) << "on the monitor " << text(c.Monitor);
    if (!device) return;
    EXPECT_EQ(device->x, c.Device->x);
    EXPECT_EQ(device->y, c.Device->y);
}

constexpr RECT secondAtTheRight{1920, 0, 4480, 1440};
constexpr RECT above{0, -1080, 1920, 0};
constexpr RECT negative{-1366, -300, 0, 468};

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32DevicePoint,
    ::testing::Values(TPointCase{"OnASecondMonitorAtTheRight", {2020, 50}, secondAtTheRight, 144, POINT{2070, 75}},
                      TPointCase{"OnAMonitorAboveTheFirst", {100, -1000}, above, 168, POINT{175, -940}},
                      TPointCase{"BelowTheMonitorAbove", {100, -463}, above, 168, std::nullopt},
                      TPointCase{"OnAMonitorAtANegativePosition", {-1300, -200}, negative, 120, POINT{-1283, -175}},
                      TPointCase{"LeftOfIt", {-1367, -200}, negative, 120, std::nullopt},
                      TPointCase{"AboveIt", {-1300, -301}, negative, 120, std::nullopt},
                      TPointCase{"JustPastItsRightEdge", {-273, -200}, negative, 120, std::nullopt}),
    [](const auto& info) { return std::string(info.param.Name); });

// A window's size in logical units, as the core places it: never less than
// its pixels at the DPI (the core would let it cross an edge), and no whole
// unit more (the core would move it from an edge it does not reach).
TEST(Win32WindowSize, CoversItsPixelsAndNoMore) {
    for (const UINT dpi : {96u, 120u, 144u, 168u})
        for (LONG pixels = 1; pixels <= 800; ++pixels) {
            const TSize size = win32::logicalWindowSize({pixels, 2 * pixels}, dpi);
            for (const auto& [logical, real] : {std::pair{size.Width, pixels}, std::pair{size.Height, 2 * pixels}}) {
                const long long covered = static_cast<long long>(logical) * dpi;
                ASSERT_GE(covered, real * 96LL) << real << " pixels at " << dpi << " DPI: " << logical << " units";
                ASSERT_LT(covered - dpi, real * 96LL)
                    << real << " pixels at " << dpi << " DPI: " << logical << " units";
            }
        }
}

}  // namespace
