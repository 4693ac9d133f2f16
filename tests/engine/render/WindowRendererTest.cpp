#include <gtest/gtest.h>

#include <cstdlib>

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
