/*
 * Checks how a DamageTracker finds the parts of the window to redraw by comparing each draw list
 * with the one before. Update returns a FrameDamage that is full, empty or a set of rectangles in
 * window pixels, and keeps the list for the next comparison, so the order of calls matters. Most
 * tests therefore make one Update as a baseline and examine the result of the next. Canvas
 * positions are in units of half a pixel, so a box of 40 units is 20 pixels wide.
 */
#include <gtest/gtest.h>

#include "engine/render/Damage.h"

using namespace engine::render;
using engine::Rect;

namespace {

// The position is the box's lower corner, not its centre. Box(-540, -960, 2160) is used as a
// background: it begins at the canvas corner and runs past the opposite sides.
DrawCommand Box(float x, float y, float size, engine::Color colour = engine::Color::white()) {
    DrawCommand c;
    c.rect = {x, y, size, size};
    c.color = colour;
    return c;
}

DrawList ListOf(std::initializer_list<DrawCommand> commands) {
    DrawList list;
    for (const auto& c : commands) list.Add(c);
    return list;
}

// Asks for a single rectangle that holds all of r; several that cover it only together do not
// count.
bool Covers(const FrameDamage& d, const Rect& r) {
    for (const Rect& x : d.rects)
        if (x.x <= r.x && x.y <= r.y && x.x + x.width >= r.x + r.width && x.y + x.height >= r.y + r.height) return true;
    return false;
}

class Damage : public testing::Test {
protected:
    Viewport viewport;  // 540 x 960: half a canvas unit a pixel
    TextCache texts;
    DamageTracker tracker;
};

TEST_F(Damage, TheFirstFrameIsWholeAndAnUnchangedOneIsNothing) {
    const DrawList list = ListOf({Box(-500, -900, 1000), Box(0, 0, 50)});
    EXPECT_TRUE(tracker.Update(list, viewport, texts).full);
    EXPECT_TRUE(tracker.Update(list, viewport, texts).none());
    // The list stays the same and only the viewport differs, so the full redraw must come from the
    // window size.
    Viewport wider = viewport;
    wider.windowWidth = 600;
    EXPECT_TRUE(tracker.Update(list, wider, texts).full) << "a new window size redraws everything";
}

TEST_F(Damage, AMovedCommandDamagesWhereItWasAndWhereItIs) {
    const DrawCommand background = Box(-540, -960, 1080 * 2);
    // The result is dropped because this call only sets the baseline.
    tracker.Update(ListOf({background, Box(0, 0, 40), Box(-400, 600, 40)}), viewport, texts);
    const FrameDamage d = tracker.Update(ListOf({background, Box(20, 0, 40), Box(-400, 600, 40)}), viewport, texts);
    ASSERT_FALSE(d.full);
    ASSERT_FALSE(d.rects.empty());
    const Rect old = DamageTracker::BoundsOf(Box(0, 0, 40), viewport, texts);
    const Rect now = DamageTracker::BoundsOf(Box(20, 0, 40), viewport, texts);
    EXPECT_TRUE(Covers(d, old));
    EXPECT_TRUE(Covers(d, now));
    float area = 0;
    for (const Rect& r : d.rects) area += r.width * r.height;
    // The box is 20 pixels wide and moves by 10, so old and new places together span 30 by 20, or
    // 600 pixels. The limit of 1600 leaves room for a margin but not for the background or the
    // third box.
    EXPECT_LT(area, 40 * 40) << "only the box's neighbourhood";
}

TEST_F(Damage, SeparateChangesStaySeparateRectangles) {
    tracker.Update(ListOf({Box(-500, -900, 40), Box(0, 0, 20), Box(400, 800, 40)}), viewport, texts);
    // Only the colours of the two outer boxes change. They lie near opposite corners, so one
    // rectangle around both would redraw most of the window, unchanged middle box included.
    const FrameDamage d = tracker.Update(
        ListOf({Box(-500, -900, 40, engine::Color::red()), Box(0, 0, 20), Box(400, 800, 40, engine::Color::red())}),
        viewport, texts);
    ASSERT_FALSE(d.full);
    EXPECT_EQ(d.rects.size(), 2u);
}

TEST_F(Damage, AChangeOfClipNestingOrMostOfTheCanvasRedrawsEverything) {
    DrawCommand push = Box(-100, -100, 200);
    push.kind = DrawCommand::Kind::PushClip;
    DrawCommand pop;
    pop.kind = DrawCommand::Kind::PopClip;
    tracker.Update(ListOf({push, Box(0, 0, 50), pop, Box(300, 300, 50)}), viewport, texts);
    // The same four commands return, but the last box now comes before the pop and so falls under
    // the clip. Its own rectangle is unchanged, which is why comparing commands alone would not be
    // enough.
    EXPECT_TRUE(tracker.Update(ListOf({push, Box(0, 0, 50), Box(300, 300, 50), pop}), viewport, texts).full);
    // Sets a new baseline without clips, so the next full redraw is due to the size of the change.
    tracker.Update(ListOf({Box(0, 0, 50)}), viewport, texts);
    EXPECT_TRUE(tracker.Update(ListOf({Box(-540, -960, 1080 * 2)}), viewport, texts).full);
}

// A shape that changes under a dimming that covers the canvas, and particles above it that come and go (the final
// board: breathing avatars under the dimming, confetti over it): a new particle count changes the list's length, yet
// only the shape and the particles are damaged, not the dimming between them.
TEST_F(Damage, ALengthChangeAboveAStaticLayerDamagesOnlyWhatChanged) {
    const DrawCommand dim = Box(-540, -960, 1080 * 2, {0, 0, 0, 0.78f});
    const auto frame = [&](float glow, int particles, float fall) {
        DrawList list;
        list.Add(Box(-540, -960, 1080 * 2));
        list.Add(Box(-400, -600, glow));
        list.Add(dim);
        for (int i = 0; i < particles; ++i) {
            DrawCommand p = Box(-300 + 60 * float(i), 700 - fall, 20);
            p.kind = DrawCommand::Kind::Sprite;
            p.sprite = "fx/confetti";
            list.Add(p);
        }
        // This unchanged box follows the particles, so its index shifts by one when their number
        // changes. It has to be matched by its place from the end of the list.
        list.Add(Box(200, -800, 100));
        return list;
    };
    struct Case {
        const char* what;
        int before, after;
    };
    for (const Case c : {Case{"a particle more", 4, 5}, Case{"a particle less", 5, 4}, Case{"as many", 4, 4}}) {
        SCOPED_TRACE(c.what);
        // Forgets the previous case's list, so the next Update is a fresh baseline.
        tracker.Reset();
        tracker.Update(frame(80, c.before, 0), viewport, texts);
        const FrameDamage d = tracker.Update(frame(84, c.after, 10), viewport, texts);
        ASSERT_FALSE(d.full);
        // The shape grows from 80 to 84 units from a fixed corner, so the new bounds contain the
        // old ones.
        EXPECT_TRUE(Covers(d, DamageTracker::BoundsOf(Box(-400, -600, 84), viewport, texts)));
        float area = 0;
        for (const Rect& r : d.rects) area += r.width * r.height;
        // A tenth of the window is 51840 pixels, while redrawing the dimming would cost all
        // 518400.
        EXPECT_LT(area, 0.1f * 540 * 960) << "the dimming is not redrawn";
    }
}

TEST_F(Damage, ATimerRingThatCountsDamagesTheWedgeItLostNotItsWholeBox) {
    const DrawCommand background = Box(-540, -960, 1080 * 2);
    auto ring = [](float amount) {
        DrawCommand c = Box(-100, -100, 200);
        c.kind = DrawCommand::Kind::Sprite;
        c.sprite = "ui/ring";
        c.fill = FillMethod::Radial360;
        c.fillAmount = amount;
        c.fillOrigin = 2;
        return c;
    };
    const Rect whole = DamageTracker::BoundsOf(ring(1), viewport, texts);
    const auto areaOf = [](const FrameDamage& d) {
        float area = 0;
        for (const Rect& r : d.rects) area += r.width * r.height;
        return area;
    };
    tracker.Update(ListOf({background, ring(0.99f)}), viewport, texts);
    // The fill drops by 0.01, a wedge of 3.6 degrees, and the damage must stay below a quarter of
    // the ring's box.
    const FrameDamage tick = tracker.Update(ListOf({background, ring(0.98f)}), viewport, texts);
    ASSERT_FALSE(tick.full);
    ASSERT_FALSE(tick.none());
    EXPECT_LT(areaOf(tick), whole.width * whole.height / 4);
    // The fill falls from the top clockwise: the lost wedge is left of the top, so the right half is untouched.
    for (const Rect& r : tick.rects) EXPECT_LE(r.x, whole.x + whole.width / 2 + 2);
    // Back to a whole fill, or a change beside the fill, damages the whole ring.
    const FrameDamage full = tracker.Update(ListOf({background, ring(1)}), viewport, texts);
    EXPECT_TRUE(Covers(full, whole));
    DrawCommand tinted = ring(0.97f);
    tinted.color = {1, 0, 0, 1};
    // Puts the baseline back to 0.98, so the next step changes fill and colour together. The new
    // tint affects every visible pixel, and the lost wedge alone would be too little.
    tracker.Update(ListOf({background, ring(0.98f)}), viewport, texts);
    EXPECT_TRUE(Covers(tracker.Update(ListOf({background, tinted}), viewport, texts), whole));
}

TEST(DamageMerge, OverlappingRectanglesBecomeOneAndManyAreCapped) {
    std::vector<Rect> rects = {{0, 0, 10, 10}, {5, 5, 10, 10}};
    DamageTracker::Merge(rects, 8);
    ASSERT_EQ(rects.size(), 1u);
    // The result is the box around both: from 0 to 5 + 10 = 15 on each axis.
    EXPECT_EQ(rects[0], (Rect{0, 0, 15, 15}));
    rects.clear();
    // The boxes are 10 wide, 50 apart and alternate between two rows, so none overlap and a lower
    // count has to come from the cap.
    for (int i = 0; i < 20; ++i) rects.push_back({float(i * 50), float((i % 2) * 400), 10, 10});
    DamageTracker::Merge(rects, DamageTracker::kMaxRects);
    EXPECT_LE(rects.size(), DamageTracker::kMaxRects);
}

}  // namespace
