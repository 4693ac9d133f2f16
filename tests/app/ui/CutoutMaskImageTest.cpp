/*
 * Renders a full-canvas red cover under a small mask and checks that the cover is missing inside
 * the mask and drawn outside it.
 */
#include <gtest/gtest.h>

#include "app/ui/CutoutMaskImage.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UISystem.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;

namespace {

using CutoutMaskImageTest = korvel::test::UiFixture;

TEST_F(CutoutMaskImageTest, DrawsOnlyWhereItsMaskIsNot) {
    GameObject* canvas = korvel::test::MakeCanvas("Canvas");
    GameObject* mask = korvel::test::MakeRect("Hole", canvas, {-100, -100, 200, 200});
    mask->AddComponent<RectMask2D>();
    GameObject* cover = korvel::test::MakeRect("Cover", mask, {-540, -960, 1080, 1920});
    cover->AddComponent<Korvel::CutoutMaskImage>()->SetColor(Color::red());
    Step();

    // Half the canvas size, so the 200-unit hole spans 100 pixels: x from 220 to 320 and y from
    // 430 to 530.
    render::OffscreenRenderer renderer(540, 960);
    renderer.Draw(Engine::Current().Service<UISystem>().drawList());
    const Color inside = renderer.PixelAt(270, 480);  // the centre, under the mask
    const Color outside = renderer.PixelAt(40, 60);   // far from it
    EXPECT_LT(inside.r, 0.5f);
    EXPECT_GT(outside.r, 0.9f);
    EXPECT_LT(outside.g, 0.1f);
}

}  // namespace
