/*
 * Checks the mapping between a 1080 x 1920 canvas and a window of any size, and the measuring of
 * text. The canvas has its origin at the centre with y pointing up, while screen pixels count down
 * from the top left, so converting a point scales, shifts and flips it.
 */
#include <gtest/gtest.h>

#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"

using engine::Rect;
using engine::Vector2;
using engine::render::Viewport;

TEST(Viewport, LetterboxesTheCanvasIntoAnyWindow) {
    struct Case {
        int w, h;
        float scale;
        Rect rect;
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the rest is split evenly.
    // For 1000 x 960 that is min(0.926, 0.5) = 0.5, so the canvas is 540 wide and each bar is
    // (1000 - 540) / 2 = 230.
    const Case cases[] = {
        {540, 960, 0.5f, {0, 0, 540, 960}},      // the portrait default: exact fit
        {1080, 1920, 1.0f, {0, 0, 1080, 1920}},  // reference size
        {1000, 960, 0.5f, {230, 0, 540, 960}},   // wide window: bars left and right
        {540, 1200, 0.5f, {0, 120, 540, 960}},   // tall window: bars above and below
        {1920, 1080, 0.5625f, {656.25f, 0, 607.5f, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Viewport v;
        v.windowWidth = c.w;
        v.windowHeight = c.h;
        EXPECT_FLOAT_EQ(v.scale(), c.scale);
        const Rect r = v.pixelRect();
        EXPECT_FLOAT_EQ(r.x, c.rect.x);
        EXPECT_FLOAT_EQ(r.y, c.rect.y);
        EXPECT_FLOAT_EQ(r.width, c.rect.width);
        EXPECT_FLOAT_EQ(r.height, c.rect.height);
        // The canvas centre is the centre of the window; the top-left corner of the canvas is (-540, 960).
        const Vector2 centre = v.CanvasToScreen({0, 0});
        EXPECT_FLOAT_EQ(centre.x, float(c.w) / 2);
        EXPECT_FLOAT_EQ(centre.y, float(c.h) / 2);
        const Vector2 corner = v.ScreenToCanvas({r.x, r.y});
        EXPECT_NEAR(corner.x, -540, 1e-3);
        EXPECT_NEAR(corner.y, 960, 1e-3);
        // An off-centre point with different x and y shows a swapped axis or a wrong sign, which
        // the centre alone would not.
        const Vector2 back = v.ScreenToCanvas(v.CanvasToScreen({123, -456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, -456, 1e-3);
    }
}

TEST(Viewport, ZeroSizedWindowHasNoScale) {
    Viewport v;
    v.windowWidth = 0;
    EXPECT_EQ(v.scale(), 0);
    // With a scale of 0 there is nothing to divide by, so the answer is the canvas origin rather
    // than infinity or NaN.
    EXPECT_EQ(v.ScreenToCanvas({10, 10}), Vector2(0, 0));
}

TEST(Fonts, WidthsGrowWithTextAndScaleWithSize) {
    using engine::render::Fonts;
    using engine::render::TextStyle;
    const float one = Fonts::MeasureWidth("Korvel", {36});
    EXPECT_GT(one, 0);
    EXPECT_GT(Fonts::MeasureWidth("Korvel Korvel", {36}), one * 1.8f);
    // Doubling the size doubles the width to within 2 percent of the smaller width, which leaves
    // room for rounding of the glyph widths.
    EXPECT_NEAR(Fonts::MeasureWidth("Korvel", {72}), one * 2, one * 0.02f);
    EXPECT_GE(Fonts::MeasureWidth("Korvel", {36, true}), one);
    EXPECT_EQ(Fonts::MeasureWidth("", {36}), 0);
    EXPECT_GT(Fonts::LineHeight({36}), 36);
}
