#include <gtest/gtest.h>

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
