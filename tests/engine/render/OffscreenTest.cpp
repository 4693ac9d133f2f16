/*
 * Draws command lists into memory with OffscreenRenderer and checks the resulting pixels, without
 * a window. The first tests cover one feature each: shapes, blending, transforms, clips, fills,
 * sprites, text and the ripple effect. Two animated sequences then compare Draw, which reuses the
 * previous frame and repaints what changed, with a whole Render of the same list, and demand
 * identical pixels. The rest cover the edges of turned quads and PNG files. The ripple lives in
 * global state, which the fixture resets after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/render/Damage.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/PostEffectState.h"
#include "tests/support/EngineFixture.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;
using namespace engine::render;

namespace {

// A command without a sprite id becomes a plain rectangle. The kind is chosen before the id is
// moved into the command, since a moved-from string can no longer be relied on.
DrawCommand Box(Rect rect, Color color, std::string sprite = {}) {
    DrawCommand c;
    c.kind = sprite.empty() ? DrawCommand::Kind::Rect : DrawCommand::Kind::Sprite;
    c.rect = rect;
    c.color = color;
    c.sprite = std::move(sprite);
    return c;
}

// A rectangle centred on the element's origin, placed at `at` on the canvas.
DrawCommand At(Vector2 at, Vector2 size, Color color, std::string sprite = {}) {
    // The position goes into the transform and the rect stays centred on zero, so Turned can swap
    // in a rotation that acts about the centre.
    DrawCommand c = Box({-size.x / 2, -size.y / 2, size.x, size.y}, color, std::move(sprite));
    c.transform.tx = at.x;
    c.transform.ty = at.y;
    return c;
}

// Compares red, green and blue but not alpha. The default tolerance is about five steps of an
// 8-bit channel (0.02 * 255 = 5.1), enough for rounding in blends.
bool Near(Color a, Color b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class Offscreen : public testing::Test {
protected:
    // A ripple left behind by a test that stopped early would distort the pictures of the tests
    // after it.
    void TearDown() override { PostEffectState::Reset(); }
    // The 1080 by 1920 canvas fits this size exactly, so one pixel is two canvas units.
    OffscreenRenderer renderer{540, 960};
    DrawList list;
};

TEST_F(Offscreen, RectColoursExactlyItsArea) {
    list.Add(At({0, 0}, {1080, 1920}, Color::white()));
    list.Add(At({200, 400}, {100, 100}, Color::red()));
    renderer.Draw(list);
    EXPECT_TRUE(Near(renderer.CanvasPixel({200, 400}), Color::red()));
    // The red square spans 150 to 250 across and 350 to 450 up, so 240 is inside and 260 in the
    // next check is outside.
    EXPECT_TRUE(Near(renderer.CanvasPixel({240, 440}), Color::red()));
    EXPECT_TRUE(Near(renderer.CanvasPixel({260, 400}), Color::white()));
    EXPECT_TRUE(Near(renderer.CanvasPixel({-200, -400}), Color::white()));
    // y is up on the canvas: (200, 400) lies in the upper right quarter of the window.
    EXPECT_TRUE(Near(renderer.PixelAt(270 + 100, 480 - 200), Color::red()));
}

TEST_F(Offscreen, LaterCommandsDrawOverEarlierOnesAndAlphaBlends) {
    list.Add(At({0, 0}, {400, 400}, {0, 0, 1, 1}));
    list.Add(At({0, 0}, {200, 200}, {1, 0, 0, 0.5f}));
    renderer.Draw(list);
    // Half of red over blue gives 0.5 of each. The next point, (150, 150), is beyond the red
    // square's edge at 100 but within the blue one's at 200.
    EXPECT_TRUE(Near(renderer.CanvasPixel({0, 0}), {0.5f, 0, 0.5f, 1}));
    EXPECT_TRUE(Near(renderer.CanvasPixel({150, 150}), {0, 0, 1, 1}));
}

TEST_F(Offscreen, RotatedAndScaledTransformsMoveTheRect) {
    DrawCommand c = Box({0, 0, 200, 20}, Color::red());  // a bar from the origin to the right
    c.transform = {0, 1, -1, 0, 0, 0};                   // turned 90 degrees: now it points up
    list.Add(c);
    renderer.Draw(list);
    // The matrix sends (x, y) to (-y, x), so the bar's point (150, 10) lands on (-10, 150). The
    // next check looks at the unturned place, which must stay at the black clear colour.
    EXPECT_TRUE(Near(renderer.CanvasPixel({-10, 150}), Color::red()));
    EXPECT_TRUE(Near(renderer.CanvasPixel({150, 10}), Color::black()));
}

TEST_F(Offscreen, ClipKeepsDrawingInsideItsRect) {
    DrawCommand clip = At({0, 0}, {200, 200}, Color::white());
    clip.kind = DrawCommand::Kind::PushClip;
    list.Add(clip);
    list.Add(At({0, 0}, {800, 800}, Color::red()));
    DrawCommand pop;
    pop.kind = DrawCommand::Kind::PopClip;
    list.Add(pop);
    // Lies wholly outside the clip, which ends at -100, so it shows up only if the pop has ended
    // the clipping.
    list.Add(At({0, -500}, {100, 100}, {0, 1, 0, 1}));
    renderer.Draw(list);
    EXPECT_TRUE(Near(renderer.CanvasPixel({0, 0}), Color::red()));
    // The red square reaches 400, so black at 300 is the work of the clip.
    EXPECT_TRUE(Near(renderer.CanvasPixel({300, 0}), Color::black()));
    EXPECT_TRUE(Near(renderer.CanvasPixel({0, -500}), {0, 1, 0, 1}));
}

TEST_F(Offscreen, FillsShowOnlyTheFilledPart) {
    struct Case {
        FillMethod fill;
        float amount;
        int origin;
        Vector2 lit, dark;
    };
    // The square reaches from -200 to 200. A vertical fill of 0.25 from origin 0 covers the lowest
    // 100 units, which puts -180 inside and 0 outside. A radial fill of 0.75 clockwise from the
    // top leaves out the upper left quarter.
    const Case cases[] = {
        {FillMethod::Horizontal, 0.5f, 0, {-100, 0}, {100, 0}},
        {FillMethod::Horizontal, 0.5f, 1, {100, 0}, {-100, 0}},
        {FillMethod::Vertical, 0.25f, 0, {0, -180}, {0, 0}},
        {FillMethod::Radial360, 0.25f, 2, {100, 100}, {-100, -100}},  // from the top, clockwise: upper right
        {FillMethod::Radial360, 0.75f, 2, {-100, -100}, {-100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.fill) << " " << c.amount << " " << c.origin);
        DrawList l;
        DrawCommand cmd = At({0, 0}, {400, 400}, Color::red());
        cmd.fill = c.fill;
        cmd.fillAmount = c.amount;
        cmd.fillOrigin = c.origin;
        l.Add(cmd);
        // The renderer is shared by all cases, so Draw also has to clear what the last one left:
        // (-100, 0) is red in the first case and must be black in the second.
        renderer.Draw(l);
        EXPECT_TRUE(Near(renderer.CanvasPixel(c.lit), Color::red()));
        EXPECT_TRUE(Near(renderer.CanvasPixel(c.dark), Color::black()));
    }
}

TEST_F(Offscreen, SpritesDrawTheirPictureAndUnknownIdsTheFallback) {
    list.Add(At({-200, 0}, {300, 300}, Color::white(), "suit/H"));
    list.Add(At({200, 0}, {300, 300}, Color::white(), "no/such/picture"));
    renderer.Draw(list);
    const Color heart = renderer.CanvasPixel({-200, 0});
    EXPECT_GT(heart.r, 0.6f);
    EXPECT_LT(heart.g, 0.35f);
    EXPECT_TRUE(Near(renderer.CanvasPixel({-200, 140}), Color::black()));  // outside the heart's shape
    // The fallback checker has magenta squares.
    int magenta = 0;
    // Takes 35 by 35 samples, 8 units apart, staying 10 units inside the sprite's box, which spans
    // 50 to 350 across and -150 to 150 up.
    for (int y = -140; y < 140; y += 8)
        for (int x = 60; x < 340; x += 8)
            if (Near(renderer.CanvasPixel({float(x), float(y)}), {1, 0, 1, 1}, 0.1f)) ++magenta;
    EXPECT_GT(magenta, 50);
}

TEST_F(Offscreen, TintMultipliesTheSprite) {
    list.Add(At({0, 0}, {200, 200}, {0, 1, 0, 1}, "ui/white"));
    renderer.Draw(list);
    EXPECT_TRUE(Near(renderer.CanvasPixel({0, 0}), {0, 1, 0, 1}));
}

TEST_F(Offscreen, TextLeavesDarkPixelsWhereItIsLaidOut) {
    list.Add(At({0, 0}, {1080, 1920}, Color::white()));
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    // The box hangs below the origin, from -100 up to 0, so its top left corner is (0, 0) and the
    // ink is expected right of and below that point.
    text.rect = {0, -100, 600, 100};
    text.runs.push_back({"Korvel", {0, 0}, 80, true, false, Color::black()});
    list.Add(text);
    renderer.Draw(list);
    // Counts samples two units apart, one for each pixel, that are clearly darker than the white
    // background.
    auto darkIn = [&](float x0, float x1, float y0, float y1) {
        int dark = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2)
                if (renderer.CanvasPixel({x, y}).r < 0.3f) ++dark;
        return dark;
    };
    EXPECT_GT(darkIn(0, 300, -90, 0), 30);
    EXPECT_EQ(darkIn(-300, -10, -90, 0), 0);  // left of the run's origin
    EXPECT_EQ(darkIn(0, 300, 10, 100), 0);    // above the run's top
}

TEST_F(Offscreen, RippleDisplacesThePicture) {
    // Stripes 27 units wide repeat every 54 across the canvas. Shifting pixels within a flat
    // colour would change nothing, so the picture needs edges.
    for (int i = -10; i < 10; ++i) list.Add(At({float(i) * 54, 0}, {27, 1920}, Color::white()));
    renderer.Draw(list);
    // A copy is needed here, since the renderer's own pixels change with the next Draw.
    const auto plain = renderer.pixels();
    PostEffectState::ripple = {30, {0.5f, 0.5f}};
    // The list is the same as before and only the effect differs, so an unchanged list must not be
    // enough for Draw to keep the old picture.
    renderer.Draw(list);
    EXPECT_NE(renderer.pixels(), plain);
    PostEffectState::Reset();
    renderer.Draw(list);
    EXPECT_EQ(renderer.pixels(), plain);
}

// A command turned by `degrees` about its centre, placed at `at` and scaled by `scale`.
DrawCommand Turned(Vector2 at, Vector2 size, float degrees, float scale, Color color, std::string sprite = {}) {
    DrawCommand c = At(at, size, color, std::move(sprite));
    const float r = degrees * 3.14159265f / 180;
    // Overwrites the transform set by At, with the position in the last two values. With y up,
    // positive degrees turn counterclockwise: 90 gives {0, 1, -1, 0} at scale 1.
    c.transform = {scale * std::cos(r), scale * std::sin(r), -scale * std::sin(r), scale * std::cos(r), at.x, at.y};
    return c;
}

// Frame `f` of a deal-like animation: a table, a still fan of cards, cards flying out of a pile to four seats
// while they turn, shrink and fade, a clipped panel whose scrolling row slides under its mask, a pulsing text.
DrawList DealFrame(int f) {
    DrawList list;
    list.Add(At({0, 0}, {1080, 1400}, Color::white(), "bg/3"));  // the top and bottom bands show the clear colour
    list.Add(At({0, -300}, {900, 300}, {0, 0, 0, 0.35f}));
    // These cards never change between frames; their angles run 18, 9, 0, -9, -18 from left to
    // right.
    for (int i = 0; i < 5; ++i)
        list.Add(Turned({float(i - 2) * 70, -780}, {180, 252}, float(2 - i) * 9, 1, Color::white(),
                        "card/simple/S/" + std::to_string(7 + i)));
    const Vector2 seats[4] = {{0, -650}, {430, 0}, {0, 700}, {-430, 0}};
    for (int card = 0; card < 8; ++card) {
        // Each card leaves three frames after the one before and flies for 20. Card 7 starts after
        // frame 21 and lands at frame 41; the clamp holds cards still before and after the flight.
        const float t = std::clamp(float(f - card * 3) / 20, 0.0f, 1.0f);
        const Vector2 to = seats[card % 4];
        // The small offset for each card keeps the pile spread out and remains after landing, so
        // cards sharing a seat do not coincide.
        const Vector2 at{to.x * t + float(card) * 1.5f, to.y * t + float(card) * 2.5f};
        list.Add(Turned(at, {180, 252}, t * (card % 2 ? 90.0f : -37.0f), 1 - 0.35f * t,
                        {1, 1, 1, 1 - 0.4f * t * float(card % 3) / 2}, "back/0"));
    }
    DrawCommand clip = At({0, 350}, {600, 200}, Color::white());
    clip.kind = DrawCommand::Kind::PushClip;
    list.Add(clip);
    // The row moves left by 7 units, or 3.5 pixels, a frame, so coins are cut at the mask's edge
    // at fractional positions.
    for (int i = 0; i < 6; ++i) list.Add(At({float(i * 130 - 300 - f * 7), 350}, {110, 110}, Color::white(), "coin"));
    DrawCommand shade = At({0, 350}, {700, 260}, {0.1f, 0.1f, 0.3f, 0.6f});
    shade.outsideClip = true;  // a frame around the mask
    list.Add(shade);
    DrawCommand pop;
    pop.kind = DrawCommand::Kind::PopClip;
    list.Add(pop);
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    text.rect = {-200, 500, 400, 80};
    // The opacity climbs from 0.5 to 0.9375 over eight frames and drops back, so the text changes
    // in every frame even though its number changes only every sixth.
    text.color = {1, 1, 1, 0.5f + 0.5f * float(f % 8) / 8};
    text.runs.push_back({"Bid " + std::to_string(16 + f / 6), {0, 0}, 56, true, false, Color::white()});
    list.Add(text);
    return list;
}

TEST_F(Offscreen, FramesRedrawnWhereTheyChangedMatchWholeRedrawsPixelForPixel) {
    DamageTracker damage;  // the renderer's own view of the sequence, to know that it redrew in parts
    TextCache texts;
    ScaledImages scaled;
    int partial = 0;
    for (int f = 0; f < 48; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        // The clear colour is not part of the draw list, so the renderer has to notice this change
        // by itself and repaint the uncovered bands too.
        if (f == 30) renderer.clearColor = {0.2f, 0.1f, 0.4f, 1};
        if (f == 36) {
            // A window of 600 by 900 does not have the canvas's proportions. The separate tracker
            // is reset as well, to start from nothing at the new size.
            renderer.Resize(600, 900);  // letterboxed
            damage.Reset();
        }
        const DrawList frame = DealFrame(f);
        // This tracker must see every frame in turn, because it compares each with the one before.
        // It affects only the count below, not the drawing.
        const FrameDamage d = damage.Update(frame, renderer.viewport(), texts);
        if (!d.full && !d.none()) ++partial;
        renderer.Draw(frame);
        Image whole(renderer.frame().width, renderer.frame().height);
        // A new text cache for every frame makes the reference lay out its text afresh,
        // independent of earlier frames.
        TextCache wholeTexts;
        OffscreenRenderer::Render(frame, renderer.viewport(), wholeTexts, whole, renderer.clearColor, &scaled);
        ASSERT_EQ(renderer.pixels(), whole.pixels);
    }
    // Without this count the test would also pass if every frame were redrawn whole, and the
    // partial path would go unchecked.
    EXPECT_GT(partial, 30);
}

// Frame `f` of timer rings counting down over a seat: from each origin, both ways, upright and turned, one of them
// starting again when it runs out and one drawn only while its fill is under a quarter.
DrawList RingFrame(int f) {
    DrawList list;
    list.Add(At({0, 0}, {1080, 1920}, Color::white(), "bg/3"));
    for (int k = 0; k < 8; ++k) {
        // The amount falls at one, two or three times 0.013 a frame and jumps back up on reaching
        // zero. Ring 1 loses 0.026 a frame: it is at 0.006 in frame 34 and at 0.98 in frame 35, so
        // both tiny wedges and sudden refills occur.
        const float amount = 1 - std::fmod(float(f) * 0.013f * float(1 + k % 3) + float(k) * 0.11f, 1.0f);
        // Skips the ring and its avatar, so the list changes length. Ring 7 starts at 0.23, is
        // drawn through frame 8 and drops out in frame 9, when its amount jumps to 0.996.
        if (k == 7 && amount > 0.25f) continue;
        DrawCommand ring = k % 2 ? Turned({float(k % 4) * 240 - 360, float(k / 4) * 500 - 250}, {200, 200},
                                          float(k) * 17, 1, Color::white(), "ui/ring")
                                 : At({float(k % 4) * 240 - 360, float(k / 4) * 500 - 250}, {200, 200},
                                      {0.4f, 1, 0.5f, 0.9f}, "ui/ring");
        ring.fill = FillMethod::Radial360;
        ring.fillAmount = amount;
        // With the direction below, the eight rings pair each of the four origins with both ways
        // of turning.
        ring.fillOrigin = k % 4;
        ring.fillClockwise = k < 4;
        list.Add(ring);
        // Drawn over the ring's middle, so a repainted wedge must also restore the part of the
        // avatar it touches.
        list.Add(At({float(k % 4) * 240 - 360, float(k / 4) * 500 - 250}, {120, 120}, Color::white(), "avatar/501"));
    }
    return list;
}

TEST_F(Offscreen, TimerRingsRedrawnWhereTheyChangedMatchWholeRedrawsPixelForPixel) {
    TextCache texts;
    ScaledImages scaled;
    for (int f = 0; f < 120; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        const DrawList frame = RingFrame(f);
        // Draw builds on the pixels of the frame before, while Render below fills a new image. An
        // error in one wedge would stay in the picture and show up here.
        renderer.Draw(frame);
        Image whole(renderer.frame().width, renderer.frame().height);
        OffscreenRenderer::Render(frame, renderer.viewport(), texts, whole, renderer.clearColor, &scaled);
        ASSERT_EQ(renderer.pixels(), whole.pixels);
    }
}

TEST_F(Offscreen, TurnedQuadsCoverEachPixelOnceWithoutGaps) {
    // Half-transparent red over black: a pixel drawn by both triangles of a quad would come out brighter, and
    // every pixel well inside the turned rectangle is drawn.
    struct Case {
        Vector2 size;
        float degrees;
    };
    // Angles just off 0 and 90 degrees give edges that cross a pixel row or column very slowly.
    // The bars 3 units thick are 1.5 pixels across, so no pixel passes the inside margin of 0.75
    // and they test for double drawing and stray pixels.
    const Case cases[] = {{{300, 200}, 0.01f}, {{300, 200}, 1},   {{300, 200}, 30},  {{300, 200}, 45},
                          {{300, 200}, 90},    {{300, 200}, 133}, {{300, 200}, 271}, {{600, 3}, 17},
                          {{3, 600}, 62},      {{40, 40}, 89.99f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << " at " << c.degrees);
        DrawList l;
        l.Add(Turned({13.3f, -7.7f}, c.size, c.degrees, 1, {1, 0, 0, 0.5f}));
        renderer.Draw(l);
        const Viewport& v = renderer.viewport();
        const float r = c.degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
        int inside = 0, missing = 0, doubled = 0;
        for (int y = 0; y < 960; ++y)
            for (int x = 0; x < 540; ++x) {
                const std::uint32_t p = renderer.frame().at(x, y);
                // One layer of half red gives about 128 of 255 and two give about 191, so 140
                // separates them.
                if (RedOf(p) > 140) ++doubled;
                // The pixel centre in the rectangle's own frame, in pixels from its edges.
                const Vector2 q = v.ScreenToCanvas({float(x) + 0.5f, float(y) + 0.5f}) - Vector2{13.3f, -7.7f};
                // Turns the offset back by the same angle, which makes the rectangle's sides
                // parallel to the axes.
                const float lx = q.x * cs + q.y * sn, ly = -q.x * sn + q.y * cs;
                // The distance to the nearest side, positive inside and negative outside, scaled
                // from canvas units to pixels.
                const float margin = std::min(c.size.x / 2 - std::abs(lx), c.size.y / 2 - std::abs(ly)) * v.scale();
                // A pixel's corner is 0.707 from its centre, so beyond 0.75 the whole pixel is
                // inside, or outside in the test below. Pixels in between may go either way but
                // must still not be drawn twice.
                if (margin > 0.75f) {
                    ++inside;
                    missing += RedOf(p) == 0;
                }
                if (margin < -0.75f) {
                    EXPECT_EQ(RedOf(p), 0) << x << "," << y;
                }
            }
        EXPECT_EQ(doubled, 0);
        EXPECT_EQ(missing, 0) << "of " << inside;
    }
}

TEST_F(Offscreen, PngRoundTripKeepsEveryPixel) {
    korvel::test::TempDir dir;
    list.Add(At({0, 0}, {500, 500}, {0.2f, 0.6f, 0.9f, 1}));
    list.Add(At({100, 100}, {200, 200}, Color::white(), "card/simple/H/14"));
    renderer.Draw(list);
    const std::string path = (dir.path() / "frame.png").string();
    ASSERT_TRUE(renderer.SavePng(path));
    Image back;
    ASSERT_TRUE(ReadPng(path, back));
    EXPECT_EQ(back.width, 540);
    EXPECT_EQ(back.height, 960);
    // PNG is lossless, so the comparison is exact and allows no tolerance.
    EXPECT_EQ(back.pixels, renderer.pixels());
    // No temporary file may remain next to the picture after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(Offscreen, SavingIntoAMissingFolderFailsCleanly) {
    renderer.Draw(list);
    EXPECT_FALSE(renderer.SavePng("/nonexistent-folder/x/frame.png"));
    Image none;
    EXPECT_FALSE(ReadPng("/nonexistent-folder/x/frame.png", none));
    korvel::test::TempDir dir;
    const std::string damaged = (dir.path() / "damaged.png").string();
    std::FILE* f = std::fopen(damaged.c_str(), "wb");
    // The text opens with the eight-byte PNG signature, so the reader recognises the format and
    // has to fail on what follows. The write below leaves out the string's closing zero.
    static const char bytes[] = "\x89PNG\r\n\x1a\n garbage after the signature";
    std::fwrite(bytes, 1, sizeof bytes - 1, f);
    // Closing writes out the buffered bytes, which must happen before the file is read back.
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(ReadPng(damaged, none, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
}

}  // namespace
