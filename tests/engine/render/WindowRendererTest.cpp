#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/PostEffectState.h"
#include "engine/render/WindowRenderer.h"
#include "tests/support/EngineFixture.h"

using namespace engine::render;

namespace {

// SDL's dummy video driver gives a real window and software renderer without a display.
class Window : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = std::make_unique<WindowRenderer>();
        if (!window->ok()) GTEST_SKIP() << "no SDL video driver";
    }
    void TearDown() override {
        window.reset();
        PostEffectState::Reset();
    }
    static DrawList Square(engine::Color colour) {
        DrawList list;
        DrawCommand c;
        c.rect = {-100, -100, 200, 200};
        c.color = colour;
        list.Add(c);
        DrawCommand s = c;
        s.kind = DrawCommand::Kind::Sprite;
        s.sprite = "suit/S";
        list.Add(s);
        return list;
    }
    // The window's pixels of the frame `next` has just been drawn into, then of `next` drawn whole.
    void PartsAndWhole(const DrawList& next, Image& parts, Image& whole) {
        ASSERT_TRUE(window->ReadFrame(parts));
        window->Invalidate();
        window->Draw(next);
        ASSERT_TRUE(window->ReadFrame(whole));
        ASSERT_EQ(parts.pixels.size(), whole.pixels.size());
    }
    std::unique_ptr<WindowRenderer> window;
};

TEST_F(Window, RedrawsOnlyWhenTheListChanges) {
    const DrawList red = Square(engine::Color::red());
    window->Draw(red);
    window->Draw(red);
    window->Draw(Square(engine::Color::red()));
    EXPECT_EQ(window->framesDrawn(), 1);
    window->Draw(Square({0, 0, 1, 1}));
    EXPECT_EQ(window->framesDrawn(), 2);
    window->Invalidate();
    window->Draw(Square({0, 0, 1, 1}));
    EXPECT_EQ(window->framesDrawn(), 3);
    PostEffectState::ripple = {10, {0.5f, 0.5f}};
    window->Draw(Square({0, 0, 1, 1}));
    EXPECT_EQ(window->framesDrawn(), 4);
}

TEST_F(Window, WindowPixelsMatchTheOffscreenRenderer) {
    DrawList list = Square(engine::Color::red());
    DrawCommand half;
    half.rect = {-300, 300, 200, 200};
    half.color = {0, 1, 0, 1};
    half.fill = FillMethod::Horizontal;
    half.fillAmount = 0.5f;
    list.Add(half);
    window->Draw(list);
    Image pixels;
    ASSERT_TRUE(window->ReadFrame(pixels));
    OffscreenRenderer offscreen(window->viewport().windowWidth, window->viewport().windowHeight);
    offscreen.Draw(list);
    for (const engine::Vector2 p : {engine::Vector2{0, 0}, {-95, 95}, {-250, 400}, {-150, 400}, {300, -300}, {0, 80}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const engine::Vector2 at = window->viewport().CanvasToScreen(p);
        const std::uint32_t a = pixels.at(int(at.x), int(at.y)), b = offscreen.frame().at(int(at.x), int(at.y));
        EXPECT_NEAR(RedOf(a), RedOf(b), 12);
        EXPECT_NEAR(GreenOf(a), GreenOf(b), 12);
        EXPECT_NEAR(BlueOf(a), BlueOf(b), 12);
    }
}

// Dims the table under a panel: a half-black quad, turned so that no driver takes it for a plain rectangle.
DrawList DimmedSquare(float degrees) {
    DrawList list;
    DrawCommand red;
    red.rect = {-200, -200, 400, 400};
    red.color = engine::Color::red();
    list.Add(red);
    DrawCommand dim;
    dim.rect = {-150, -150, 300, 300};
    dim.color = {0, 0, 0, 0.5f};
    const float r = degrees * 3.14159265f / 180;
    dim.transform = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    list.Add(dim);
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    text.rect = {-300, 250, 600, 80};
    text.runs.push_back({"MAKE YOUR BID", {-280, 320}, 48, true, false, engine::Color::white()});
    list.Add(text);
    return list;
}

TEST_F(Window, HalfBlackShapesDimWhatIsBelow) {
    window->Draw(DimmedSquare(30));
    Image pixels;
    ASSERT_TRUE(window->ReadFrame(pixels));
    const engine::Vector2 centre = window->viewport().CanvasToScreen({0, 0});
    const std::uint32_t p = pixels.at(int(centre.x), int(centre.y));
    EXPECT_NEAR(RedOf(p), 128, 8) << "the quad blends, it does not overwrite";
    EXPECT_EQ(GreenOf(p), 0);
}

TEST_F(Window, AChangedFrameRedrawnInPartsEqualsAWholeRedraw) {
    window->Draw(DimmedSquare(30));
    DrawList next = DimmedSquare(35);  // the turned quad and nothing else moves
    window->Draw(next);
    EXPECT_EQ(window->framesDrawn(), 2);
    Image parts, whole;
    PartsAndWhole(next, parts, whole);
    if (HasFatalFailure()) return;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < parts.pixels.size(); ++i) differing += parts.pixels[i] != whole.pixels[i];
    EXPECT_EQ(differing, 0u);
}

// A moving square over a backdrop's corner, with a shape under the backdrop that changes too; the corner lies
// outside the backdrop when it is turned.
DrawList Backdrop(float squareAt, float hiddenRed, float backdropDegrees, float backdropAlpha) {
    DrawList list;
    DrawCommand hidden;
    hidden.rect = {150, 150, 45, 45};
    hidden.color = {hiddenRed, 0, 0, 1};
    list.Add(hidden);
    DrawCommand backdrop;
    backdrop.kind = DrawCommand::Kind::Sprite;
    backdrop.sprite = "bg/0";
    backdrop.rect = {-200, -200, 400, 400};
    backdrop.color = {1, 1, 1, backdropAlpha};
    const float r = backdropDegrees * 3.14159265f / 180;
    backdrop.transform = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
    list.Add(backdrop);
    DrawCommand square;
    square.rect = {squareAt, squareAt, 20, 20};
    square.color = {0, 0, 1, 0.5f};
    list.Add(square);
    return list;
}

TEST_F(Window, ARedrawFromTheOpaqueShapeOnTopEqualsAWholeRedraw) {
    struct Case {
        const char* what;
        float degrees, alpha;
    };
    for (const Case c : {Case{"an upright opaque backdrop hides the shape under it", 0, 1},
                         Case{"a turned backdrop leaves corners where the shape shows", 20, 1},
                         Case{"a see-through backdrop lets it show", 0, 0.5f}}) {
        SCOPED_TRACE(c.what);
        window->Invalidate();
        window->Draw(Backdrop(155, 1, c.degrees, c.alpha));
        const DrawList next = Backdrop(170, 0.5f, c.degrees, c.alpha);
        window->Draw(next);
        Image parts, whole;
        PartsAndWhole(next, parts, whole);
        if (HasFatalFailure()) return;
        int worst = 0;
        for (std::size_t i = 0; i < parts.pixels.size(); ++i)
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(
                    worst, std::abs(int((parts.pixels[i] >> shift) & 255) - int((whole.pixels[i] >> shift) & 255)));
        EXPECT_LE(worst, 8);  // SDL's software driver samples a clipped scaled copy a few levels apart
    }
}

TEST(WindowCanvas, NothingIsDrawnInTheLetterboxOfATallWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowRenderer window(WindowRenderer::Options{540, 1400, "Korvel"});
    if (!window.ok()) GTEST_SKIP() << "no SDL video driver";
    DrawList list;
    DrawCommand toast;  // parked above the canvas, as a toast waits off screen
    toast.rect = {-200, 1000, 400, 100};
    toast.color = engine::Color::white();
    list.Add(toast);
    window.Draw(list);
    Image pixels;
    ASSERT_TRUE(window.ReadFrame(pixels));
    OffscreenRenderer offscreen(540, 1400);
    offscreen.Draw(list);
    const engine::Vector2 at = window.viewport().CanvasToScreen({0, 1050});
    ASSERT_LT(at.y, window.viewport().pixelRect().y);
    EXPECT_EQ(RedOf(pixels.at(int(at.x), int(at.y))), 0);
    EXPECT_EQ(RedOf(offscreen.frame().at(int(at.x), int(at.y))), 0);
}

TEST_F(Window, SnapshotShowsTheLastList) {
    window->Draw(Square(engine::Color::red()));
    korvel::test::TempDir dir;
    const std::string path = (dir.path() / "window.png").string();
    ASSERT_TRUE(window->SavePng(path));
    Image image;
    ASSERT_TRUE(ReadPng(path, image));
    EXPECT_EQ(image.width, window->viewport().windowWidth);
    const std::uint32_t corner = image.at(270 - 45, 480 - 45);  // inside the square, outside the spade
    EXPECT_EQ(RedOf(corner), 255);
    EXPECT_EQ(GreenOf(corner), 0);
}

}  // namespace
