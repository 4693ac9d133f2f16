/*
 * Checks when the native banner controller turns its panels on, using experiment values stored in
 * the player preferences. The controller decides as it is enabled, so preferences, scene name and
 * panel list must be in place before that moment. The last part removes the backend controller and
 * shows that enabling then leaves the panels alone.
 */
#include <gtest/gtest.h>

#include "ads/networks/NBannerAdController.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "sdk/game/QZSDKController.h"
#include "tests/support/EngineFixture.h"

using StandaloneFeatures::NBannerAdController;

namespace {

class NBannerTest : public korvel::test::EngineFixture {};

TEST_F(NBannerTest, PanelsFollowTheirExperimentVariants) {
    engine::GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();
    Step();
    ASSERT_NE(QZSDK_::QZSDKController::instance.get(), nullptr);
    // A panel goes on only when the master value and the value for its own scene are both 2. The
    // third case has 2 for the game but 1 for the lobby, so reading the wrong scene's value would
    // be noticed.
    const struct {
        const char* scene;
        int master, lobby, inGame;
        bool on;
    } cases[] = {{"lobby", 2, 2, 0, true},  {"lobby", 2, 1, 2, false},  {"lobby", 1, 2, 2, false},
                 {"ingame", 2, 0, 2, true}, {"ingame", 2, 2, 1, false}, {"ingame", 0, 2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.master) + std::to_string(c.lobby) +
                     std::to_string(c.inGame));
        engine::PlayerPrefs::SetInt("Korvel_native_ads_master", c.master);
        engine::PlayerPrefs::SetInt("Korvel_native_banner_lobby", c.lobby);
        engine::PlayerPrefs::SetInt("Korvel_native_banner_in_game", c.inGame);
        auto* object = engine::GameObject::Create("NBannerAdController");
        // Kept inactive so that adding the component does not enable it before its fields are
        // filled.
        object->SetActive(false);
        auto* panel = engine::GameObject::Create("NewNativeBannerAdPanel");
        auto* group = panel->AddComponent<engine::CanvasGroup>();
        group->blocksRaycasts = false;
        panel->SetActive(false);
        auto* controller = object->AddComponent<NBannerAdController>();
        controller->sceneName = c.scene;
        controller->bannerList = {panel};
        object->SetActive(true);
        EXPECT_EQ(panel->activeSelf(), c.on);
        EXPECT_EQ(group->blocksRaycasts, c.on);
        // A panel that is switched on starts fully transparent; one left off keeps the group's
        // default alpha of 1.
        EXPECT_EQ(group->alpha(), c.on ? 0.0f : 1.0f);
        EXPECT_EQ(controller->nativeCanvasGroup.get(), c.on ? group : nullptr);
        // Destroyed at once so that the next case starts without this controller or panel.
        engine::Object::DestroyImmediate(object);
        engine::Object::DestroyImmediate(panel);
    }
    // Without the backend controller nothing changes.
    engine::Object::DestroyImmediate(QZSDK_::QZSDKController::instance.get()->gameObject());
    auto* panel = engine::GameObject::Create("Panel");
    panel->SetActive(false);
    auto* controller = engine::GameObject::Create("NBannerAdController")->AddComponent<NBannerAdController>();
    controller->sceneName = "lobby";
    controller->bannerList = {panel};
    // The controller was created on an active object and was enabled before its fields were set;
    // switching it off and on repeats the enabling with them filled.
    controller->SetEnabled(false);
    controller->SetEnabled(true);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(NBannerAdController::instance.get(), controller);
}

}  // namespace
