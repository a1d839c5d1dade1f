// SPDX-License-Identifier: MIT
// The corner line of TMyMemo as the backend rasterises it, read back pixel by
// pixel: on an off-screen bitmap and on a shown form's back buffer.
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Backend.h"
#include "Unit1.h"
#include "framework/Canvas.h"
#include "framework/Errors.h"
#include "framework/Form.h"
#include "framework/Memo.h"

using namespace framework;

namespace {

struct TStrokeCase {
    const char* Name;
    TPointF Position;
    TControlSize Size;
    bool OnForm;  // on the scene of a shown 368 x 180 form, else on a bitmap
    int BitmapWidth = 0;
    int BitmapHeight = 0;
};

const TStrokeCase strokeCases[] = {
    {"NewMemoAtTheOriginOnABitmap", {0, 0}, {50, 50}, false, 64, 64},
    {"Memo1OnABitmap", {120, 56}, {137, 65}, false, 300, 150},
    {"Memo1OnTheFormsScene", {120, 56}, {137, 65}, true},
};

// Where a device pixel's centre lies against the stroke p1-p2: along the
// line from p1, and across it.
struct TPlace {
    double Along;
    double Across;
};

TPlace placeOf(int x, int y, TPointF p1, TPointF p2) {
    const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    const double length = std::hypot(dx, dy);
    const double cx = x + 0.5 - p1.X, cy = y + 0.5 - p1.Y;
    return {(cx * dx + cy * dy) / length, std::abs(cx * dy - cy * dx) / length};
}

std::string hex(TAlphaColor c) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", c);
    return text;
}

class Stroke : public ::testing::TestWithParam<TStrokeCase> {};

// A pixel whose square lies wholly inside the 3-wide stroke is exactly light
// green; one wholly outside it (beside the line, or past a flat end) is
// untouched; the antialiased rim between is light green at partial alpha.
TEST_P(Stroke, CornerLineIsLightGreenThreeWideWithFlatEnds) {
    const TStrokeCase& c = GetParam();
    TForm form(nullptr, &test::BackendHost());
    form.ClientWidth = 368;
    form.ClientHeight = 180;
    form.Position = TFormPosition::Designed;
    TMemo& memo = *new TMemo(&form);  // owned by the form
    memo.Position = c.Position;
    memo.Size = c.Size;

    std::unique_ptr<TBitmap> bitmap;
    TCanvas* canvas = nullptr;
    if (c.OnForm) {
        memo.SetParent(&form);
        form.Show();
        ASSERT_EQ(form.Peer()->Scale(), 1.0f) << "this case reads device pixels as logical units";
        canvas = memo.Canvas();
        ASSERT_EQ(canvas, form.Canvas()) << "a shown memo draws on its form's scene";
    } else {
        bitmap = std::make_unique<TBitmap>(test::BackendPlatform(), c.BitmapWidth, c.BitmapHeight);
        canvas = &bitmap->Canvas();
    }

    const auto [p1, p2] = CornerLine(memo);
    StrokeCornerLine(*canvas, p1, p2);
    const TSize size = canvas->PixelSize();
    const int width = size.Width, height = size.Height;
    const auto pixel = [&](int x, int y) { return canvas->Pixel(x, y); };

    const double length = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
    const double halfWidth = 1.5;
    const double pixelReach = 0.75;  // a pixel's square reaches sqrt(0.5) from its centre
    int inside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TPlace at = placeOf(x, y, p1, p2);
            const TAlphaColor got = pixel(x, y);
            const bool whollyInside =
                at.Along >= pixelReach && at.Along <= length - pixelReach && at.Across <= halfWidth - pixelReach;
            const bool whollyOutside =
                at.Along <= -pixelReach || at.Along >= length + pixelReach || at.Across >= halfWidth + pixelReach;
            if (whollyInside) {
                ++inside;
                ASSERT_EQ(got, TAlphaColors::LightGreen)
                    << "pixel (" << x << ", " << y << ") on the line is " << hex(got);
            } else if (whollyOutside) {
                ASSERT_EQ(got, TAlphaColors::Null) << "pixel (" << x << ", " << y << ") off the line, " << at.Across
                                                   << " across and " << at.Along << " along, is " << hex(got);
            } else if ((got >> 24) >= 0x40) {
                // Partial alpha loses precision in the premultiplied image; allow for it.
                for (int shift : {16, 8, 0}) {
                    const int channel = static_cast<int>((got >> shift) & 0xFF);
                    const int expected = static_cast<int>((TAlphaColors::LightGreen >> shift) & 0xFF);
                    ASSERT_NEAR(channel, expected, 6) << "rim pixel (" << x << ", " << y << ") is " << hex(got);
                }
            }
        }
    EXPECT_GE(inside, static_cast<int>(length)) << "too few pixels wholly on the line";
}

INSTANTIATE_TEST_SUITE_P(Cases, Stroke, ::testing::ValuesIn(strokeCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Canvas, EmptyBitmapRefusesTheSceneAndTheStrokeRaises) {
    TBitmap bitmap(test::BackendPlatform(), 0, 10);
    TMemo memo(nullptr);
    EXPECT_FALSE(bitmap.Canvas().BeginScene());
    const auto [p1, p2] = CornerLine(memo);
    try {
        StrokeCornerLine(bitmap.Canvas(), p1, p2);
        FAIL() << "stroking on a 0 x 10 bitmap did not raise";
    } catch (const TCanvasError& e) {
        EXPECT_STREQ(e.what(), "It is not possible to perform rendering. BeginScene was not invoked.");
    }
}

}  // namespace
