#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Png.h"
#include "engine/render/PostEffectState.h"
#include "engine/render/SpriteBook.h"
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
    // Four seats' avatars, other ones each frame, as match after match shows them.
    static DrawList Faces(int frame) {
        DrawList list;
        for (int seat = 0; seat < 4; ++seat) {
            DrawCommand face;
            face.kind = DrawCommand::Kind::Sprite;
            face.sprite = "avatar/" + std::to_string(500 + (frame * 4 + seat) % 300);
            face.rect = {-500 + 250 * float(seat), -100, 240, 240};
            list.Add(face);
        }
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
    // The window's pixels of the frame last drawn, and the offscreen picture of `list` at the window's size.
    void Pictures(const DrawList& list, Image& pixels, Image& offscreen) {
        ASSERT_TRUE(window->ReadFrame(pixels));
        OffscreenRenderer renderer(window->viewport().windowWidth, window->viewport().windowHeight);
        renderer.Draw(list);
        offscreen = renderer.frame();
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
    Image pixels, drawn;
    Pictures(list, pixels, drawn);
    if (HasFatalFailure()) return;
    for (const engine::Vector2 p : {engine::Vector2{0, 0}, {-95, 95}, {-250, 400}, {-150, 400}, {300, -300}, {0, 80}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        const engine::Vector2 at = window->viewport().CanvasToScreen(p);
        const std::uint32_t a = pixels.at(int(at.x), int(at.y)), b = drawn.at(int(at.x), int(at.y));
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

// The final board's layers: a table with a breathing glow under a dimming and a panel with its texts, and confetti
// over them whose particles move, come and go; `panelText` changes the panel itself.
DrawList Celebration(int frame, const char* panelText = "YOU WIN") {
    DrawList list;
    DrawCommand table;
    table.kind = DrawCommand::Kind::Sprite;
    table.sprite = "bg/0";
    table.rect = {-540, -960, 1080, 1920};
    list.Add(table);
    DrawCommand glow;
    const float breath = 160 + 20 * float(frame % 4);
    glow.rect = {-400 - breath / 2, -600 - breath / 2, breath, breath};
    glow.color = {1, 0.9f, 0.3f, 1};
    list.Add(glow);
    DrawCommand dim;
    dim.rect = {-540, -960, 1080, 1920};
    dim.color = {0, 0, 0, 0.6f};
    list.Add(dim);
    DrawCommand panel;  // plain: SDL's software driver samples a clipped, much enlarged sprite copy pixels apart
    panel.rect = {-480, -500, 960, 1240};
    panel.color = {0.1f, 0.4f, 0.2f, 0.96f};
    list.Add(panel);
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    text.rect = {-380, 200, 760, 120};
    text.runs.push_back({panelText, {-300, 300}, 64, true, false, engine::Color::white()});
    list.Add(text);
    for (int line = 0; line < 4; ++line) {
        DrawCommand score = text;
        score.runs[0] = {
            "Points : " + std::to_string(line), {-300, -100 * float(line)}, 42, false, false, engine::Color::white()};
        list.Add(score);
    }
    for (int i = 0; i < 30 + frame % 3; ++i) {
        DrawCommand bit;
        bit.kind = DrawCommand::Kind::Sprite;
        bit.sprite = "fx/confetti";
        const float x = -500 + 33 * float(i), y = 800 - 37 * float((i * 7 + frame * 3) % 40);
        const float turn = float(i * 40 + frame * 25) * 3.14159265f / 180;
        bit.transform = {std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), x, y};
        bit.rect = {-11, -11, 22, 22};
        bit.color = {1, 0.3f + 0.02f * float(i), 0.2f, 1};
        list.Add(bit);
    }
    return list;
}

TEST_F(Window, MovingLayersOverStillOnesDrawnFromTheKeptLayerEqualAWholeRedraw) {
    // The last frame's pixels after a run of frames in parts, against a window that draws only that frame.
    struct Case {
        const char* what;
        int frames;
        int panelChangesAt;  // -1: never
    };
    for (const Case c :
         {Case{"confetti over a still panel, a glow breathing under it", 9, -1},
          Case{"the panel changes under the confetti", 9, 5}, Case{"the panel changes on the last frame", 6, 5}}) {
        SCOPED_TRACE(c.what);
        window = std::make_unique<WindowRenderer>();
        DrawList last;
        for (int f = 0; f < c.frames; ++f) {
            last = Celebration(f, c.panelChangesAt >= 0 && f >= c.panelChangesAt ? "OPPONENTS WIN" : "YOU WIN");
            window->Draw(last);
        }
        EXPECT_EQ(window->framesDrawn(), c.frames);
        Image parts, whole;
        ASSERT_TRUE(window->ReadFrame(parts));
        WindowRenderer fresh;
        fresh.Draw(last);
        ASSERT_TRUE(fresh.ReadFrame(whole));
        ASSERT_EQ(parts.pixels.size(), whole.pixels.size());
        // SDL's software driver samples a clipped scaled copy apart from a whole one, most on sharp edges (the
        // panel's rim): a pixel is off when no pixel next to it in the other picture is close.
        std::size_t off = 0;
        for (int y = 0; y < parts.height; ++y)
            for (int x = 0; x < parts.width; ++x) {
                int best = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = std::clamp(x + dx, 0, parts.width - 1),
                                  ny = std::clamp(y + dy, 0, parts.height - 1);
                        int d = 0;
                        for (int shift = 0; shift < 24; shift += 8)
                            d = std::max(d, std::abs(int((parts.at(x, y) >> shift) & 255) -
                                                     int((whole.at(nx, ny) >> shift) & 255)));
                        best = std::min(best, d);
                    }
                off += best > 40;
            }
        EXPECT_EQ(off, 0u);
    }
}

// Scores and names that change every frame: far more texts than the cache keeps, drawn in frames that build
// their meshes from many of them at once, and the texts shown last are on screen (ASan reports a lost image).
TEST_F(Window, ManyDistinctTextsAcrossFramesAreDrawnWhole) {
    DrawList list;
    for (int frame = 0; frame < 120; ++frame) {
        list = DrawList();
        for (int line = 0; line < 12; ++line) {
            DrawCommand text;
            text.kind = DrawCommand::Kind::Text;
            text.rect = {-500, 900 - 150 * float(line), 1000, 140};
            text.runs.push_back({"Points : " + std::to_string(frame * 1000 + line),
                                 {-480, 880 - 150 * float(line)},
                                 40 + float(line % 3) * 24,
                                 true,
                                 false,
                                 engine::Color::white()});
            list.Add(text);
        }
        window->Draw(list);
    }
    Image pixels, drawn;
    Pictures(list, pixels, drawn);
    if (HasFatalFailure()) return;
    std::size_t lit = 0, litOffscreen = 0;
    for (std::size_t i = 0; i < pixels.pixels.size(); ++i) {
        lit += RedOf(pixels.pixels[i]) > 128;
        litOffscreen += RedOf(drawn.pixels[i]) > 128;
    }
    EXPECT_GT(lit, 1000u);
    EXPECT_NEAR(double(lit), double(litOffscreen), 0.1 * double(litOffscreen));
}

// Avatars and faces that change every frame, match after match: the pictures kept stay within a bound, and the
// last frame still shows each of its pictures (drawn again where they were let go).
TEST_F(Window, ManyDistinctSpritesAcrossFramesKeepMemoryBounded) {
    SpriteBook::Clear();
    DrawList list;
    std::size_t mostKept = 0;
    for (int frame = 0; frame < 90; ++frame) {
        list = Faces(frame);
        window->Draw(list);
        mostKept = std::max(mostKept, SpriteBook::cachedCount());
    }
    EXPECT_LT(mostKept, 60u) << "at most a few dozen pictures of 256 x 256";
    window->Invalidate();
    window->Draw(list);
    Image pixels, drawn;
    Pictures(list, pixels, drawn);
    if (HasFatalFailure()) return;
    for (int seat = 0; seat < 4; ++seat) {
        SCOPED_TRACE(seat);
        const engine::Vector2 at = window->viewport().CanvasToScreen({-380 + 250 * float(seat), 20});
        const std::uint32_t a = pixels.at(int(at.x), int(at.y)), b = drawn.at(int(at.x), int(at.y));
        EXPECT_NEAR(RedOf(a), RedOf(b), 12);
        EXPECT_NEAR(GreenOf(a), GreenOf(b), 12);
        EXPECT_NEAR(BlueOf(a), BlueOf(b), 12);
    }
}

// A downloaded picture is drawn by the window as by the offscreen renderer, also after the window has let the
// pictures it drew go to stay within its memory.
TEST_F(Window, APictureAddedAtRunTimeIsDrawnByBothRenderers) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) rgba.insert(rgba.end(), {20, 200, 90, 255});
    const std::string id = SpriteBook::AddPicture(Image::FromRgbaBytes(16, 16, rgba));
    DrawList list;
    DrawCommand picture;
    picture.kind = DrawCommand::Kind::Sprite;
    picture.sprite = id;
    picture.rect = {-200, -200, 400, 400};
    list.Add(picture);
    for (int frame = 0; frame < 60; ++frame) {  // enough other pictures to trim the kept ones
        DrawList busy = Faces(frame);
        if (frame == 0) busy.Add(picture);
        window->Draw(busy);
    }
    window->Draw(list);
    Image pixels, drawn;
    Pictures(list, pixels, drawn);
    SpriteBook::RemovePicture(id);
    if (HasFatalFailure()) return;
    const engine::Vector2 at = window->viewport().CanvasToScreen({0, 0});
    for (const Image* image : {&pixels, &drawn}) {
        const std::uint32_t p = image->at(int(at.x), int(at.y));
        EXPECT_NEAR(RedOf(p), 20, 3);
        EXPECT_NEAR(GreenOf(p), 200, 3);
        EXPECT_NEAR(BlueOf(p), 90, 3);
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
