// SPDX-License-Identifier: MIT
// Where a form's window stands on the screens a computer has: where it was
// designed while the whole window fits, else moved into reach.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform.h"
#include "TestPlatform.h"
#include "framework/Form.h"

using namespace framework;

namespace {

struct TPlaceCase {
    const char* Name;
    TRect Window;
    std::vector<TRect> WorkAreas;
    int Left, Top;  // where the window goes
};

class ReachableWindow : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(ReachableWindow, StandsWhereItCanBeReached) {
    const TPlaceCase& c = GetParam();
    const TRect place = ReachableWindowRect(c.Window, c.WorkAreas);
    EXPECT_EQ(std::to_string(place.Left) + "," + std::to_string(place.Top),
              std::to_string(c.Left) + "," + std::to_string(c.Top));
    EXPECT_EQ(place.Width, c.Window.Width);
    EXPECT_EQ(place.Height, c.Window.Height);
}

// Form1's window at 96 DPI on Windows: 368 x 180 inside a frame of 8 px a
// side and a caption of 23 (under the caption, 31 in all).
constexpr TRect Form1{750, 360, 384, 219};
const TRect Large{0, 0, 1920, 1080};
const TRect Small{0, 0, 1024, 768};
const TRect SmallWithTaskBar{0, 0, 1024, 728};
// A second monitor left of the primary one, and one above it.
const TRect LeftOfPrimary{-1280, 0, 1280, 1024};
const TRect AbovePrimary{0, -600, 800, 600};

INSTANTIATE_TEST_SUITE_P(
    Table, ReachableWindow,
    ::testing::Values(
        TPlaceCase{"FitsOnALargeScreen", Form1, {Large}, 750, 360},
        TPlaceCase{"FitsExactlyToTheEdges", {640, 549, 384, 219}, {Small}, 640, 549},
        TPlaceCase{"PastTheRightEdgeOfASmallScreen", Form1, {Small}, 640, 360},
        TPlaceCase{"OffA640x480Screen", Form1, {{0, 0, 640, 480}}, 256, 261},
        // A laptop at 1920 x 1080 and 200 %: 960 x 540 logical.
        TPlaceCase{"PastTwoEdgesOfAScaledLaptop", Form1, {{0, 0, 960, 540}}, 576, 321},
        TPlaceCase{"OverTheTaskBar", {100, 600, 384, 219}, {SmallWithTaskBar}, 100, 509},
        TPlaceCase{"AboveAndLeftOfTheScreen", {-50, -20, 384, 219}, {Small}, 0, 0},
        TPlaceCase{"LargerThanTheScreenShowsItsCaption", {300, 200, 2000, 1000}, {Small}, 0, 0},
        TPlaceCase{"OnASecondMonitorItStays", {-1000, 100, 384, 219}, {Small, LeftOfPrimary}, -1000, 100},
        TPlaceCase{"AcrossTwoMonitorsGoesWhereMostOfItIs", {-100, 100, 384, 219}, {Small, LeftOfPrimary}, 0, 100},
        TPlaceCase{"BetweenMonitorsGoesToTheClosest", {1000, -500, 384, 219}, {Small, AbovePrimary}, 416, -500},
        TPlaceCase{"FarPastEveryEdge", {INT_MAX, INT_MIN, 384, 219}, {Small, LeftOfPrimary}, 640, 0},
        TPlaceCase{"FarPastTheOtherEdges", {INT_MIN, INT_MAX, 384, 219}, {Small, LeftOfPrimary}, -1280, 805},
        TPlaceCase{"NoScreenKnown", {INT_MAX, INT_MIN, 384, 219}, {}, INT_MAX, INT_MIN}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TPlacedForm {
    test::TTestHost host;
    TForm form{nullptr, &host};

    explicit TPlacedForm(TFormPosition Position) {
        host.Platform_.Screens = {Small};
        host.Platform_.WindowFrame = {16, 39};
        form.Left = 750;
        form.Top = 360;
        form.ClientWidth = 368;
        form.ClientHeight = 180;
        form.Position = Position;
        form.Show();
    }
    const test::TTestFormPeer& peer() const { return static_cast<const test::TTestFormPeer&>(*form.Peer()); }
};

// The form measures its whole window, frame included, and keeps the model's
// Left and Top as they were designed.
TEST(FormPlacement, AFormShownPastTheScreenIsMovedIntoIt) {
    TPlacedForm placed(TFormPosition::Designed);
    ASSERT_TRUE(placed.peer().Place.has_value());
    EXPECT_EQ(*placed.peer().Place, std::pair(1024 - 384, 360));
    EXPECT_EQ(placed.form.Left, 750);
}

// A window manager that frames the window only when it maps it: the frame it
// got puts the window out of reach once more, and it moves again, once.
TEST(FormPlacement, AFrameLargerThanAnnouncedMovesTheWindowAgain) {
    TPlacedForm placed(TFormPosition::Designed);
    auto& peer = static_cast<test::TTestFormPeer&>(*placed.form.Peer());
    peer.Frame = {26, 49};
    placed.form.PeerFrameChanged();
    EXPECT_EQ(*peer.Place, std::pair(1024 - 394, 360));
    peer.Place.reset();
    placed.form.PeerFrameChanged();
    EXPECT_FALSE(peer.Place.has_value());
}

TEST(FormPlacement, ACentredFormIsLeftToItsPlatform) {
    TPlacedForm placed(TFormPosition::ScreenCenter);
    EXPECT_FALSE(placed.peer().Place.has_value());
}

}  // namespace
