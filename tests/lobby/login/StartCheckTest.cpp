// The sign-in component's start: the boot scene alone brings up the lobby; a table already loaded stays, and
// the loading screen is cleared.

#include <gtest/gtest.h>

#include "app/shell/LoadingScreen.h"
#include "app/shell/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "lobby/login/AuthenticationManager.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using engine::SceneManager;
using IdentityAndSocial::AuthenticationManager;

// Three small scenes stand in for the real ones. The frame scene holds the scene loader and the
// loading screen and is loaded before each test; the lobby and the table are only registered, so a
// test decides whether they appear.
class StartCheckTest : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The builder runs when the scene is loaded and fills in the fixture's pointers. It
        // captures the fixture, so it must be unregistered before the fixture goes away.
        SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            loader = engine::GameObject::Create("Managers")->AddComponent<Korvel::SceneLoader>();
            loader->m_LobbySceneName = "lobby_scene";
            engine::GameObject* canvas = korvel::test::MakeCanvas("Loading", 100);
            screen = canvas->AddComponent<Korvel::LoadingScreen>();
            screen->m_LoadingText =
                korvel::test::MakeRect("Text", canvas, {0, 0, 400, 60})->AddComponent<engine::Text>();
        });
        SceneManager::RegisterScene("lobby_scene", [](engine::Scene&) { korvel::test::MakeCanvas("Lobby"); });
        SceneManager::RegisterScene("korvel_game_scene", [](engine::Scene&) { korvel::test::MakeCanvas("Table"); });
        SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        Step();
    }
    void TearDown() override {
        SceneManager::UnregisterScene("frame");
        SceneManager::UnregisterScene("lobby_scene");
        SceneManager::UnregisterScene("korvel_game_scene");
        UiFixture::TearDown();
    }
    static bool Loaded(const char* name) { return SceneManager::GetSceneByName(name) != nullptr; }

    Korvel::SceneLoader* loader = nullptr;
    Korvel::LoadingScreen* screen = nullptr;
};

TEST_F(StartCheckTest, TheBootSceneAloneBringsUpTheLobby) {
    EXPECT_FALSE(IdentityAndSocial::LobbyOrTableLoaded());
    // Adding the component is the only trigger: its own start finds neither lobby nor table and
    // has the lobby loaded over the following frames.
    engine::GameObject::Create("Auth")->AddComponent<AuthenticationManager>();
    ASSERT_TRUE(RunUntil([] { return Loaded("lobby_scene"); }, 10));
    EXPECT_TRUE(IdentityAndSocial::LobbyOrTableLoaded());
}

TEST_F(StartCheckTest, ALoadedTableStaysAndTheLoadingScreenIsCleared) {
    SceneManager::LoadScene("korvel_game_scene", engine::LoadMode::Additive);
    // A text other than the default is set first, so that the last check can see it being put
    // back.
    screen->SetLoadingText("Connecting");
    Step();
    ASSERT_TRUE(IdentityAndSocial::LobbyOrTableLoaded());
    engine::GameObject::Create("Auth")->AddComponent<AuthenticationManager>();
    // The wait gives a wrongly requested lobby time to load; checking at once would pass even if a
    // load were under way.
    RunFor(2);
    EXPECT_FALSE(Loaded("lobby_scene"));
    EXPECT_TRUE(Loaded("korvel_game_scene"));
    EXPECT_EQ(screen->m_LoadingText->text(), Korvel::LoadingScreen::kLoadingText);
}

}  // namespace
