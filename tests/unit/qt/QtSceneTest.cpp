// SPDX-License-Identifier: MIT
// The Qt form's back buffer and the scene drawn on it: a size change while
// a scene is open waits for the scene's end.
#include <gtest/gtest.h>

#include <cmath>

#include "Backend.h"
#include "QtFormPeer.h"
#include "framework/Canvas.h"
#include "framework/Form.h"

using namespace framework;

namespace {

TEST(QtScene, ABackBufferResizedDuringAnOpenSceneIsReplacedWhenTheSceneEnds) {
    TForm form(nullptr, &test::BackendHost());
    form.ClientWidth = 100;
    form.ClientHeight = 50;
    form.Show();
    TCanvas& canvas = *form.Canvas();
    const TStrokeBrush brush(TBrushKind::Solid, TAlphaColors::Black);
    ASSERT_TRUE(canvas.BeginScene());
    canvas.DrawLine({0, 0}, {10, 10}, 1, brush);
    auto& window = static_cast<qt::TQtFormPeer&>(*form.Peer()).Widget();
    window.resize(200, 120);  // its resize event refits the back buffer
    window.FitBackBuffer();
    canvas.DrawLine({10, 10}, {20, 20}, 1, brush);  // on the image the scene began on
    canvas.EndScene();
    const float scale = form.Peer()->Scale();
    EXPECT_EQ(canvas.PixelSize(),
              (TSize{static_cast<int>(std::lround(200 * scale)), static_cast<int>(std::lround(120 * scale))}));
    ASSERT_TRUE(canvas.BeginScene());  // the next scene works, on the new image
    canvas.DrawLine({0, 0}, {150, 100}, 1, brush);
    canvas.EndScene();
}

}  // namespace
