#include <gtest/gtest.h>

#include <string>

#include "app/ui/AdOverlay.h"
#include "engine/core/GameObject.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/UISystem.h"
#include "platform/vendors/AdScreen.h"
#include "tests/support/UiTestHelpers.h"

using namespace engine;
using platform::vendors::AdScreen;
using platform::vendors::ShownAd;

namespace {

using AdOverlayLook = korvel::test::UiFixture;

bool IsRed(Color c) {
    return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f;
}

// Drawn offscreen: each text stays on one line inside its box, within the card, and the close button shows red
// once the advert may be closed.
TEST_F(AdOverlayLook, TextsStayOnOneLineInsideTheCardAndTheCloseButtonShowsWhenItMayClose) {
    Korvel::AdOverlay* overlay = Korvel::AdOverlay::Build();
    const ShownAd ads[] = {
        {.network = "ironsource", .format = "interstitial", .placement = "Final_Screen_Offline_CLASSIC"},
        {.network = "ironsource",
         .format = "rewardedvideo",
         .placement = "Lobby_Reward_Coins",
         .rewarded = true,
         .rewardSeconds = 5},
        {.network = "admob", .format = "appopen", .placement = ""},
    };
    const float card = overlay->advert->transform()->Find("Card")->sizeDelta().x;
    for (const ShownAd& ad : ads) {
        SCOPED_TRACE(ad.format);
        ASSERT_TRUE(AdScreen::Open(ad, [](bool) {}));
        Step();
        for (Text* text : {overlay->title.get(), overlay->format.get(), overlay->placement.get()}) {
            EXPECT_FALSE(text->text().empty());
            EXPECT_LE(text->preferredWidth(), text->transform()->sizeDelta().x) << text->text();
            EXPECT_LE(text->transform()->sizeDelta().x, card - 60);
        }
        render::OffscreenRenderer renderer(540, 960);
        // The advert covers the canvas, so the button's place in it is its canvas point.
        const Vector2 button = overlay->close->transform()->anchoredPosition();
        auto closeDrawn = [&] {
            renderer.Draw(Engine::Current().Service<UISystem>().drawList());
            return IsRed(renderer.CanvasPixel({button.x + 160, button.y}));  // beside its label
        };
        if (ad.rewarded) {
            RunFor(1);
            EXPECT_FALSE(closeDrawn()) << "no close button during the countdown";
            EXPECT_EQ(overlay->countdown->text(), "Reward in 4");
            RunFor(4.5);
            EXPECT_EQ(overlay->countdown->text(), "Reward earned");
        }
        EXPECT_TRUE(closeDrawn());
        AdScreen::Close();
    }
}

}  // namespace
