/*
 * Runs scene swaps from start to end and checks which scene gives way to which, what the loading
 * bar and overlay show, and what happens to bad requests. SetUp registers three swappable scenes
 * plus a "frame" scene that holds the loader and overlay and stays loaded throughout. A swap takes
 * many frames: a test asks for one, then RunSwaps steps the engine until enough replacements are
 * reported and the loader is idle. The replaced list and the bar's targets pile up over a test, so
 * the counts given to RunSwaps are totals. Other tests cover frozen input, match ids, launch data
 * and the easing of the bar.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/shell/LoadingScreen.h"
#include "app/shell/SceneLoader.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GraphicRaycaster.h"
#include "telemetry/notifications/LocalNotif.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;
using engine::SceneManager;

namespace {

using Replacement = std::pair<std::string, std::string>;

// A frame scene with the scene loader and the loading overlay, and three scenes it can swap.
class Swaps : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Launch data is static, so it is cleared before and after each test; a leftover would
        // change what LoadMainMenu does at start-up.
        QZ::LocalNotif::onAppLaunchData.reset();
        for (const char* name : {"lobby_scene", "korvel_game_scene", "rizuvo_game_scene"})
            SceneManager::RegisterScene(
                name, [name = std::string(name)](engine::Scene&) { korvel::test::MakeCanvas(name + "_root"); });
        // The builder runs when the frame scene is loaded, and only then are loader and screen
        // set. They must not be used before that.
        SceneManager::RegisterScene("frame", [this](engine::Scene&) {
            GameObject* managers = GameObject::Create("Managers");
            loader = managers->AddComponent<SceneLoader>();
            loader->m_LobbySceneName = "lobby_scene";
            loader->alternateSceneName = "korvel_game_scene";
            GameObject* canvas = korvel::test::MakeCanvas("Overlay", 100);
            screen = canvas->AddComponent<LoadingScreen>();
            GameObject* background = korvel::test::MakeRect("Background", canvas, {-540, -960, 1080, 1920});
            screen->m_Background = background->AddComponent<engine::Image>();
            background->AddComponent<engine::CanvasGroup>();
            GameObject* bar = korvel::test::MakeRect("Bar", background, {-300, -20, 600, 40});
            screen->m_Slider = bar->AddComponent<engine::Slider>();
            // Loader and overlay share one slider, so both refer to the same bar.
            loader->m_LoadingSlider = screen->m_Slider;
        });
        SceneManager::LoadScene("frame", engine::LoadMode::Additive);
        Step();
        // The listener can be added only now, since the load above created the loader.
        loader->OnSceneReplace.Add([this](std::string from, std::string to) { replaced.emplace_back(from, to); });
    }
    void TearDown() override {
        QZ::LocalNotif::onAppLaunchData.reset();
        EngineFixture::TearDown();
    }

    void Load(const std::string& name) {
        SceneManager::LoadScene(name, engine::LoadMode::Additive);
        Step();
    }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        // The names come in the scene manager's order, and tests compare the whole list, so a
        // scene left behind or loaded twice fails them.
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i)->name());
        return names;
    }
    bool OverlayShown() const { return screen->m_Background->gameObject()->activeSelf(); }
    // Steps until `count` replacements have finished, noting the bar's targets as they change.
    bool RunSwaps(std::size_t count = 1) {
        return RunUntil(
            [&] {
                // A target is stored only when it differs from the last one. The first entry is
                // the target the bar had before the swap made any progress, which is why the tests
                // look from the second entry on.
                if (targets.empty() || targets.back() != screen->progressTarget())
                    targets.push_back(screen->progressTarget());
                // The report alone isn't enough: the loader must also be idle, or the next request
                // would meet a swap that is still finishing.
                return replaced.size() >= count && !loader->IsReplacing();
            },
            20);
    }

    SceneLoader* loader = nullptr;
    LoadingScreen* screen = nullptr;
    std::vector<Replacement> replaced;
    std::vector<float> targets;
};

TEST_F(Swaps, StartUpLoadsTheLobbyBehindTheOverlayWithoutAnUnload) {
    const double start = engine::Time::time();
    loader->LoadMainMenu(true);
    ASSERT_TRUE(RunSwaps());
    // The empty first name means that nothing was unloaded, because only the frame scene was
    // there.
    EXPECT_EQ(replaced, (std::vector<Replacement>{{"", "lobby_scene"}}));
    // The swap can't be shorter than two overlay transitions plus 0.1 seconds, however fast the
    // scene loads.
    EXPECT_GE(engine::Time::time() - start, 2 * screen->m_DefaultTransitionDuration + 0.1);
    ASSERT_GE(targets.size(), 3u);
    for (std::size_t i = 1; i < targets.size(); ++i) EXPECT_GE(targets[i], 0.2f);  // the load's progress, at least 0.2
    EXPECT_FLOAT_EQ(targets.back(), 1);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"frame", "lobby_scene"}));
    EXPECT_FALSE(OverlayShown());
    EXPECT_FLOAT_EQ(screen->CG->alpha(), 0);
    EXPECT_EQ(loader->GetLoadCountByScene("lobby_scene"), 1);
    EXPECT_EQ(loader->GetLoadCountByScene("korvel_game_scene"), 0);
}

TEST_F(Swaps, ReloadingATableUnloadsItIntoTheFirstHalfOfTheBarAndLoadsItIntoTheSecond) {
    Load("lobby_scene");
    loader->ReloadCurrentGameScene();
    EXPECT_FALSE(loader->IsReplacing());  // no table: nothing happens
    // The lobby is removed so that the table is the only scene beside the frame in the second
    // part.
    SceneManager::UnloadScene("lobby_scene");

    Load("korvel_game_scene");
    loader->ReloadCurrentGameScene();
    ASSERT_TRUE(RunSwaps());
    EXPECT_EQ(replaced, (std::vector<Replacement>{{"korvel_game_scene", "korvel_game_scene"}}));
    // The first target of 0.5 or more marks the change from unloading to loading. From there on no
    // target may fall below 0.5, so the bar never slips back into the unload half.
    const auto half = std::find_if(targets.begin() + 1, targets.end(), [](float t) { return t >= 0.5f; });
    ASSERT_NE(half, targets.end());
    for (auto it = targets.begin() + 1; it != half; ++it) EXPECT_LT(*it, 0.5f);
    for (auto it = half; it != targets.end(); ++it) EXPECT_GE(*it, 0.5f);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"frame", "korvel_game_scene"}));
}

TEST_F(Swaps, AGameSceneReplacesTheLastLoadedAndTheLobbyTheFirst) {
    Load("lobby_scene");
    Load("korvel_game_scene");
    // With the lobby and a table loaded, the new game scene takes the place of the table, the last
    // one loaded, and the lobby stays.
    loader->LoadGameScene("rizuvo_game_scene");
    ASSERT_TRUE(RunSwaps());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"frame", "lobby_scene", "rizuvo_game_scene"}));
    loader->LoadMainMenu(false);
    ASSERT_TRUE(RunSwaps(2));
    // LoadMainMenu picks the first scene after the frame, which is the lobby itself, so the lobby
    // is swapped for a fresh copy and the table is left alone.
    EXPECT_EQ(replaced,
              (std::vector<Replacement>{{"korvel_game_scene", "rizuvo_game_scene"}, {"lobby_scene", "lobby_scene"}}));
    loader->ReloadCurrentGameScene();  // the live-match lobby counts as a table
    ASSERT_TRUE(RunSwaps(3));
    EXPECT_EQ(replaced.back(), (Replacement{"rizuvo_game_scene", "rizuvo_game_scene"}));
}

TEST_F(Swaps, ASwapAskedForDuringAnotherWaitsForItSoOnlyOneTableIsEverLoaded) {
    Load("lobby_scene");
    korvel::test::LogCapture log;
    loader->LoadGameScene("korvel_game_scene");
    // Half a second puts the first swap in mid-run when the second request arrives, which the log
    // line below confirms.
    RunFor(0.5);
    loader->LoadGameScene("rizuvo_game_scene");
    EXPECT_NE(log.Text().find("a scene change is running"), std::string::npos);
    ASSERT_TRUE(RunSwaps(2));
    // The second swap unloads korvel_game_scene, the scene the first one brought in, and not the
    // lobby that was loaded when the first began.
    EXPECT_EQ(replaced, (std::vector<Replacement>{{"lobby_scene", "korvel_game_scene"},
                                                  {"korvel_game_scene", "rizuvo_game_scene"}}));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"frame", "rizuvo_game_scene"}));
}

TEST_F(Swaps, InvalidOrUnknownScenesChangeNothing) {
    korvel::test::LogCapture log;
    loader->LoadGameScene("korvel_game_scene");  // nothing to replace
    loader->LoadMainMenu(false);
    Step();
    EXPECT_NE(log.Text().find("[Error] SceneLoader: SceneToUnload is not valid"), std::string::npos);
    // A name of blanks counts as no name and is refused with its own message, before a fade starts
    // or a load is counted.
    loader->LoadGameScene("  ");
    Step();
    EXPECT_NE(log.Text().find("[Error] SceneLoader: SceneToLoad is not valid"), std::string::npos);
    EXPECT_FALSE(screen->TransitInSequence.IsActive());  // no fade was started
    EXPECT_EQ(loader->GetLoadCountByScene("korvel_game_scene"), 0);

    Load("lobby_scene");
    // This 0.1-second transition has time to end within the 0.2 seconds that follow, so the
    // failing load starts from a settled overlay.
    screen->TransitIn(0.1f);
    RunFor(0.2);
    loader->LoadGameScene("no_such_game_scene");
    RunFor(1);
    EXPECT_NE(log.Text().find("\"no_such_game_scene\" is not registered"), std::string::npos);
    EXPECT_FALSE(OverlayShown());  // the overlay goes and the lobby stays usable
    // A failed load reports no replacement, and the lobby it would have replaced is still there.
    EXPECT_TRUE(replaced.empty());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"frame", "lobby_scene"}));
}

TEST_F(Swaps, FreezingInputStopsRaycastersOfEveryLoadedSceneAndScaledTime) {
    Load("lobby_scene");
    Load("korvel_game_scene");
    GameObject* moved = korvel::test::MakeRect("Moved", GameObject::Find("lobby_scene_root"), {-5, -5, 10, 10});
    engine::tween::MoveLocalX(moved->transform(), 100, 1);
    SceneLoader::ToggleInput(false);
    const auto raycasters = engine::FindObjectsOfType<engine::GraphicRaycaster>();
    // At least three are expected: one each on the overlay, lobby and table canvases.
    ASSERT_GE(raycasters.size(), 3u);
    for (auto* raycaster : raycasters) EXPECT_FALSE(raycaster->enabled());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // This canvas is made after the freeze and keeps its raycaster enabled: the call switches off
    // the raycasters it finds at that moment and sets no lasting rule.
    auto* late = korvel::test::MakeCanvas("Late")->GetComponent<engine::GraphicRaycaster>();
    // Two seconds would be more than enough for the one-second tween, but at time scale 0 it makes
    // no progress.
    RunFor(2);
    EXPECT_FLOAT_EQ(moved->transform()->localPosition().x, 0);
    EXPECT_TRUE(late->enabled());

    SceneLoader::ToggleInput(true);
    for (auto* raycaster : raycasters) EXPECT_TRUE(raycaster->enabled());
    // With time running again the tween needs its full second, since none of it was used up during
    // the freeze.
    RunFor(1.1);
    EXPECT_FLOAT_EQ(moved->transform()->localPosition().x, 100);
}

TEST_F(Swaps, MatchIdIsKVAndTheLocalTimeToTheHundredth) {
    engine::DateTime t;
    t.year = 2024, t.month = 3, t.day = 5, t.hour = 14, t.minute = 7, t.second = 9, t.millisecond = 128, t.utc = false;
    // The id is KV, then two digits each for year, month, day, hour, minute, second and
    // hundredths: 24 03 05 14 07 09 and 12, because 128 milliseconds are cut to 12 hundredths.
    // That makes the 16 characters checked below.
    EXPECT_EQ(SceneLoader::MakeMatchId(t), "KV24030514070912");
    SceneLoader::GenerateUniqueID();
    EXPECT_EQ(SceneLoader::CurrentGameID.size(), 16u);
    // The offline session must carry the same id as the loader, so one call sets both.
    EXPECT_EQ(OfflineSession::CurrentGameID, SceneLoader::CurrentGameID);
    SceneLoader::CurrentGameMode = GameMode::MULTIPLAYERPRIVATETABLE;
    EXPECT_TRUE(SceneLoader::IsOnlinePlay());
    SceneLoader::CurrentGameMode = GameMode::LUCKY_ROUND;
    EXPECT_TRUE(SceneLoader::IsOfflinePlay());
    // The mode is static, so the test sets CLASSIC again and doesn't leave LUCKY_ROUND to the
    // tests after it.
    SceneLoader::CurrentGameMode = GameMode::CLASSIC;
}

TEST_F(Swaps, LaunchDataIsReadOnceAndClearedWhateverItHolds) {
    struct Case {
        const char* data;
        std::vector<Replacement> expected;
    };
    // Unreadable text, type 9 and type 1 all end in a plain lobby start; type 0 alone goes on to
    // the table. In that case the one entry reported is the lobby giving way to the table, with
    // none for the lobby's own load.
    const Case cases[] = {
        {"{not a record", {{"", "lobby_scene"}}},
        {R"({"notifType":9})", {{"", "lobby_scene"}}},
        {R"({"time":60,"title":"t","message":"m","id":1,"delivered":true,"notifType":1})", {{"", "lobby_scene"}}},
        {R"({"notifType":0})", {{"lobby_scene", "korvel_game_scene"}}},  // resume: the lobby, then the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        replaced.clear();
        // Loaded returns its own list of names, so unloading scenes inside the loop doesn't
        // disturb it. Each case then starts with the frame alone.
        for (const std::string& name : Loaded())
            if (name != "frame") SceneManager::UnloadScene(name);
        QZ::LocalNotif::onAppLaunchData = QZ::LNBackgroundMsgCls{c.data};
        loader->LoadMainMenu(true);
        // The data is already gone when LoadMainMenu returns, before the swap has run, so a later
        // visit to the menu can't act on it again.
        EXPECT_FALSE(QZ::LocalNotif::onAppLaunchData.has_value());
        ASSERT_TRUE(RunSwaps());
        EXPECT_EQ(replaced, c.expected);
    }
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"frame", "korvel_game_scene"}));  // the lobby made way for the table
}

TEST_F(Swaps, TheBarEasesTowardItsTargetHeldAboveTheMinimum) {
    screen->m_Slider->SetValue(0.8f);
    screen->SetProgress(0);
    // The target is raised to the minimum at once, while the slider itself is still on its way
    // down from 0.8.
    EXPECT_FLOAT_EQ(screen->progressTarget(), screen->m_MinProgress);
    RunFor(screen->m_ProgressFillSpeed / 4);
    EXPECT_LT(screen->m_Slider->value(), 0.3f);  // an exponential ease-out covers most of the way early
    RunFor(screen->m_ProgressFillSpeed);
    EXPECT_FLOAT_EQ(screen->m_Slider->value(), screen->m_MinProgress);
    // A progress above 1 is held at 1, so the bar fills and goes no further.
    screen->SetProgress(3);
    RunFor(screen->m_ProgressFillSpeed + 0.05);
    EXPECT_FLOAT_EQ(screen->m_Slider->value(), 1);
}

}  // namespace
