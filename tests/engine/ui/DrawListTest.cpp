/*
 * Checks the list of draw commands that the UI system builds from a tree of canvases and widgets:
 * order, opacity, clipping and change tracking. Each test builds a scene, calls Step to run it
 * through the engine, then reads the commands held by the UISystem service. A test that edits the
 * scene afterwards steps again before it looks.
 */
#include <gtest/gtest.h>

#include <span>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;
using korvel::test::MakeCanvas;
using korvel::test::MakeRect;
using Kind = render::DrawCommand::Kind;

namespace {

class DrawListTest : public korvel::test::UiFixture {
protected:
    UISystem& ui() { return engine().Service<UISystem>(); }
    std::span<const render::DrawCommand> commands() { return ui().drawList().commands(); }

    Image* AddImage(GameObject* parent, const std::string& name, const std::string& sprite,
                    Color color = Color::white()) {
        auto* go = MakeRect(name, parent, {-50, -50, 100, 100});
        auto* image = go->AddComponent<Image>();
        image->sprite = sprite;
        image->SetColor(color);
        return image;
    }
    // Copies the sprite names in draw order and leaves out rectangles and clip commands, so a test
    // can compare order alone.
    std::vector<std::string> Sprites() {
        std::vector<std::string> out;
        for (const auto& c : commands())
            if (c.kind == Kind::Sprite) out.push_back(c.sprite);
        return out;
    }
};

}  // namespace

TEST_F(DrawListTest, CanvasesDrawBySortOrderAndChildrenInSiblingOrder) {
    // The canvas with the higher sort order is created first, so creation order alone would put
    // "top" at the wrong end.
    auto* top = MakeCanvas("Top", 5);
    auto* bottom = MakeCanvas("Bottom", 0);
    AddImage(top, "T", "top");
    auto* a = AddImage(bottom, "A", "a");
    AddImage(a->gameObject(), "A1", "a1");
    AddImage(bottom, "B", "b");
    Step();
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"a", "a1", "b", "top"}));

    // A1 moves with its parent: a subtree is drawn as one block, parent before children.
    a->transform()->SetAsLastSibling();
    Step();
    EXPECT_EQ(Sprites(), (std::vector<std::string>{"b", "a", "a1", "top"}));
}

TEST_F(DrawListTest, CanvasGroupAlphaMultipliesAndHiddenSubtreesEmitNothing) {
    auto* canvas = MakeCanvas("Canvas");
    auto* outer = MakeRect("Outer", canvas, {-100, -100, 200, 200});
    outer->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* inner = MakeRect("Inner", outer, {-100, -100, 200, 200});
    inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    AddImage(inner, "Faded", "faded", {1, 0, 0, 0.8f});
    // None of the next four images may reach the list: one sits under a group with alpha 0, one is
    // on an inactive object, one is a disabled component and one has alpha 0 itself.
    auto* hiddenGroup = MakeRect("Hidden", canvas, {-100, -100, 200, 200});
    hiddenGroup->AddComponent<CanvasGroup>()->SetAlpha(0);
    AddImage(hiddenGroup, "UnderHidden", "under-hidden");
    auto* inactive = AddImage(canvas, "Inactive", "inactive");
    inactive->gameObject()->SetActive(false);
    auto* disabled = AddImage(canvas, "Disabled", "disabled");
    disabled->SetEnabled(false);
    AddImage(canvas, "Clear", "clear")->SetAlpha(0);
    Step();

    ASSERT_EQ(Sprites(), (std::vector<std::string>{"faded"}));
    const Color c = commands().front().color;
    // Both groups and the image's own alpha multiply: 0.5 * 0.5 * 0.8 = 0.2. Red stays 1, so the
    // colour is not premultiplied by alpha.
    EXPECT_FLOAT_EQ(c.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(c.r, 1);
}

TEST_F(DrawListTest, ImageWithoutSpriteIsAColourRectInCanvasSpace) {
    auto* canvas = MakeCanvas("Canvas");
    auto* image = MakeRect("Box", canvas, {100, 200, 40, 20})->AddComponent<Image>();
    image->SetColor({0, 0, 1, 1});
    image->fillMethod = FillMethod::Radial360;
    image->SetFillAmount(0.25f);
    Step();

    ASSERT_EQ(commands().size(), 1u);
    const auto& cmd = commands().front();
    EXPECT_EQ(cmd.kind, Kind::Rect);
    EXPECT_EQ(cmd.fill, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(cmd.fillAmount, 0.25f);
    // The command's rectangle is local to the image; its transform carries the lower-left corner
    // to (100, 200) on the canvas.
    const Vector2 bottomLeft = cmd.transform.Apply(cmd.rect.min());
    EXPECT_FLOAT_EQ(bottomLeft.x, 100);
    EXPECT_FLOAT_EQ(bottomLeft.y, 200);
}

TEST_F(DrawListTest, MaskWrapsItsChildrenInClipCommands) {
    auto* canvas = MakeCanvas("Canvas");
    auto* viewport = MakeRect("Viewport", canvas, {-100, -100, 200, 200});
    viewport->AddComponent<RectMask2D>();
    AddImage(viewport, "Row", "row");
    AddImage(canvas, "After", "after");
    Step();

    std::vector<Kind> kinds;
    for (const auto& c : commands()) kinds.push_back(c.kind);
    // The pop comes before the mask's sibling, so the clip covers Row but not After.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PushClip, Kind::Sprite, Kind::PopClip, Kind::Sprite}));
    EXPECT_EQ(commands().front().rect, (Rect{-100, -100, 200, 200}));
}

TEST_F(DrawListTest, VersionMovesOnlyWhenTheDrawListChanges) {
    auto* canvas = MakeCanvas("Canvas");
    auto* image = AddImage(canvas, "Box", "box");
    Step();
    const auto first = ui().version();
    Step();
    Step();
    EXPECT_EQ(ui().version(), first);
    EXPECT_FALSE(ui().dirty());

    image->SetColor({1, 1, 1, 0.5f});
    Step();
    EXPECT_TRUE(ui().dirty());
    EXPECT_EQ(ui().version(), first + 1);

    canvas->GetComponent<Canvas>()->SetEnabled(false);
    Step();
    // An emptied list counts as a change too, so the version goes up once more.
    EXPECT_TRUE(ui().drawList().empty());
    EXPECT_EQ(ui().version(), first + 2);
}
