/*
 * Starts the real boot scene and checks the frame it gives the app: the loading overlay, the move
 * to the lobby, the back key, the confirmation window, the counters and the recorded statistics
 * rows. Boot runs it with the lobby and table missing or replaced by bare canvases, while
 * BootWithLobby keeps the registered ones. A typical test loads the boot scene, steps one frame,
 * waits until SceneLoader has finished replacing scenes, then presses keys or buttons and looks at
 * the window, the loaded scenes or the rows. Much of the state is static and outlives a scene, so
 * the fixtures reset it around each test.
 */
#include <gtest/gtest.h>

#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/LoadingScreen.h"
#include "app/shell/OfflineServicesBridge.h"
#include "app/shell/SceneLoader.h"
#include "app/ui/AudioClipHolders.h"
#include "app/ui/AudioManager.h"
#include "app/ui/CommonPopup.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/ToastNotification.h"
#include "app/ui/VibrationSystem.h"
#include "cardgame/kit/GameController.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/routine/WorkerPool.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "gameserver/room/RoomJoin.h"
#include "lobby/LobbyController.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/profile/GameTimeCounter.h"
#include "lobby/profile/LastFiveMatchData.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "scenes/Scenes.h"
#include "sdk/game/LoginSinks.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;
using engine::SceneManager;

namespace {

// Scene paths of the two answer buttons, for ClickPath.
constexpr const char* kYes = "ConfirmationCanvas/ContentHolder/Window/Yes";
constexpr const char* kNo = "ConfirmationCanvas/ContentHolder/Window/No";

// The real boot scene, started as the executable starts it.
class Boot : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GlobalSettings::ResetInstance();
        QZ::LocalNotif::onAppLaunchData.reset();
        // Both back key settings are static: a switch or handler left by an earlier test would
        // swallow the first press of the next one.
        BackButtonPressHandler::disableBack = false;
        BackButtonPressHandler::CustomAction = nullptr;
        scenes::RegisterAllScenes();
        // Has to follow RegisterAllScenes, which would put the real scenes back. A test then
        // either runs without a lobby or registers its own canvases.
        SceneManager::UnregisterScene("lobby_scene");
        SceneManager::UnregisterScene("korvel_game_scene");
    }
    void TearDown() override {
        // The start-up login may still be on a worker: its answer lands, then the session is forgotten, so that the
        // next test's login is not taken for one in progress.
        engine::WorkerPool::Shared().WaitIdle();
        Step();
        QZ::UserManager::SharedController().ResetForTests();
        QZ::StatsController::clearInstance();
        GlobalSettings::ResetInstance();
        // Takes away the canvases a test may have registered, so that they do not stand in for the
        // real scenes in later tests.
        SceneManager::UnregisterScene("lobby_scene");
        SceneManager::UnregisterScene("korvel_game_scene");
        UiFixture::TearDown();
    }
    // The lobby and a table of the test's own: a canvas each.
    void RegisterLobbyAndTable() {
        // The builder runs later, when the scene loads, so it keeps its own std::string copy of
        // the name. The canvas of "lobby_scene" is called "lobby_scene_root".
        for (const char* name : {"lobby_scene", "korvel_game_scene"})
            SceneManager::RegisterScene(
                name, [name = std::string(name)](engine::Scene&) { korvel::test::MakeCanvas(name + "_root"); });
    }
    // Runs a single frame only, so the move to the lobby may still be under way afterwards; tests
    // that need the lobby call Idle() next. Scenes and preferences the start-up reads must be in
    // place before this call.
    void Start() {
        ASSERT_NE(SceneManager::LoadScene(scenes::kBootScene), nullptr);
        Step();
    }
    // Returns false if the loader is still replacing scenes when the limit of 10 runs out, so
    // callers assert on it. Needs Start() first, since SceneLoader::instance is used unchecked.
    bool Idle() {
        return RunUntil([] { return !SceneLoader::instance->IsReplacing(); }, 10);
    }
    // The key is only injected here; the frame that follows handles it, so the result can be
    // checked as soon as this returns.
    void Back() {
        engine::Input::InjectKey(engine::KeyCode::Back);
        Step();
    }
    // True only when the window is up with exactly this text; a missing panel counts as not
    // asking.
    static bool Asking(const std::string& question) {
        auto* panel = ConfirmationPanel::instance.get();
        return panel && panel->IsActive() && panel->MessageText->text() == question;
    }
    // Unlike Asking(), this needs the panel to exist, so the boot scene must have been started.
    static bool Prompting() { return ConfirmationPanel::instance->IsActive(); }
    // Names come in the scene manager's order, which the tests compare exactly: the boot scene
    // first, then the lobby or a table.
    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i)->name());
        return names;
    }
};

TEST_F(Boot, HoldsTheAppFrameAndStaysUpWhenTheLobbyIsMissing) {
    // Capturing starts before the scene does, so that the message about the missing lobby is not
    // lost.
    korvel::test::LogCapture log;
    Start();
    for (bool present : {bool(SceneLoader::instance), bool(LoadingScreen::instance), bool(ConfirmationPanel::instance),
                         bool(CommonPopup::instance), bool(ToastNotification::instance), bool(AudioManager::instance),
                         bool(VibrationSystem::instance), bool(KorvelSounds::instance),
                         bool(CommonUIAudioClips::instance), bool(CommonCardGameAudioClipDB::instance)})
        EXPECT_TRUE(present);
    EXPECT_TRUE(LoadingScreen::instance->m_Background->gameObject()->activeSelf());  // the app opens behind it
    // The loader must also come to rest when its target scene cannot be loaded; otherwise this
    // wait would time out.
    ASSERT_TRUE(Idle());
    RunFor(1);
    EXPECT_NE(log.Text().find("scene \"lobby_scene\" is not registered"), std::string::npos);
    EXPECT_EQ(Loaded(), std::vector<std::string>{scenes::kBootScene});
    // The overlay goes even though no lobby came up, so the player is not left behind it.
    EXPECT_FALSE(LoadingScreen::instance->m_Background->gameObject()->activeSelf());

    Back();  // neither lobby nor table: no question
    EXPECT_FALSE(Prompting());
}

// The SDK wakes first, so the start-up finds its recorder: the cached player id and the open row reach it.
TEST_F(Boot, TheStartUpHandsTheCachedPlayerIdAndTheOpenRowToTheSdksRecorder) {
    // Stored before the start, because the start-up is what hands the cached id to the recorder.
    engine::PlayerPrefs::SetString("qz:t:user_configuration_pid", "P7");
    Start();
    auto* stats = QZ::StatsController::GetInstance();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetPid(), "P7");
    const auto opens = stats->GetQueuedOpenRows();
    // Exactly one open row is expected, and the test must stop here if there is none, since the
    // next line reads the first.
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_NE(opens[0].find(",open,1,"), std::string::npos) << opens[0];
}

// The play-time counter lives in the boot scene for the whole run and records every new match.
TEST_F(Boot, ThePlayTimeCounterCountsTheRunAndRecordsNewMatches) {
    Start();
    auto* counter = Profile::GameTimeCounter::Get();
    ASSERT_NE(counter, nullptr);
    // The count is already 1 after the first frame, and the run of 90 below adds just one more.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 1);
    RunFor(90);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("_total_game_time"), 2);
    ZUNDRA_KIT::GameController::OnNewGameStart.Raise();
    // A match is entered as "Drop" as soon as it starts, in the last of the five places. The four
    // before it are still empty.
    EXPECT_EQ(Profile::LastFiveMatchData::Get().GetLastFiveMatch(), "..../..../..../..../Drop");
}

TEST_F(Boot, TheTableBridgeFreezesAndThawsInput) {
    Start();
    ASSERT_NE(IOfflineServices::Get(), nullptr);
    IOfflineServices::Get()->ToggleInput(false);
    // Input is held by stopping the clock: false sets the time scale to 0, true brings it back to
    // 1.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    IOfflineServices::Get()->ToggleInput(true);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(Boot, InTheLobbyTheBackKeyAsksToExitAndYesQuits) {
    // The canvases must be registered before Start(), because the boot scene asks for the lobby by
    // itself.
    RegisterLobbyAndTable();
    Start();
    ASSERT_TRUE(Idle());
    // The lobby is added beside the boot scene, which stays loaded and keeps the frame alive.
    ASSERT_EQ(Loaded(), (std::vector<std::string>{scenes::kBootScene, "lobby_scene"}));
    // The exit interstitial that a press may show holds the input until the player closes it.
    const auto back = [this] {
        Back();
        if (platform::vendors::AdScreen::Current()) platform::vendors::AdScreen::Close();
    };
    back();
    EXPECT_TRUE(Asking("Exit game?"));
    EXPECT_EQ(ConfirmationPanel::instance->HeadingText->text(), "CONFIRM");
    RunFor(0.4);
    ASSERT_TRUE(ClickPath(kNo));
    EXPECT_FALSE(Prompting());
    RunFor(0.4);
    back();
    EXPECT_TRUE(Asking("Exit game?"));  // after "No" the next press asks again
    back();
    EXPECT_FALSE(Prompting());  // a second press closes the question
    // The third showing in this test. The first was closed by "No", the second by the key, and
    // this one is left open for "Yes".
    back();
    RunFor(0.4);
    // Asking alone must not end the app; the request to quit comes only with the answer.
    EXPECT_FALSE(engine().quitRequested());
    ASSERT_TRUE(ClickPath(kYes));
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(Boot, AtATableTheBackKeyOffersTheLobbyAndAfterYesTheLobbyAsksAtOnce) {
    RegisterLobbyAndTable();
    Start();
    ASSERT_TRUE(Idle());
    SceneLoader::instance->LoadGameScene("korvel_game_scene");
    ASSERT_TRUE(Idle());
    Back();
    // The same key asks another question here, as a table is loaded instead of the lobby.
    EXPECT_TRUE(Asking("Go to Main Menu?"));
    // While the question is up, a press closes it and does not open a second one.
    Back();
    EXPECT_FALSE(Prompting());
    Back();
    RunFor(0.4);
    ASSERT_TRUE(ClickPath(kYes));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Loaded(), (std::vector<std::string>{scenes::kBootScene, "lobby_scene"}));
    // Pressed with no pause after the lobby is back. If "Yes" had left the key believing its
    // window was still open, this press would be spent on closing it and no question would appear.
    Back();
    EXPECT_TRUE(Asking("Exit game?"));
}

TEST_F(Boot, ScreensCanSwitchTheKeyOffOrTakeOverOnePress) {
    RegisterLobbyAndTable();
    Start();
    ASSERT_TRUE(Idle());
    SceneLoader::instance->LoadGameScene("korvel_game_scene");
    ASSERT_TRUE(Idle());
    // The press is dropped altogether while this is set, so it must not show up as a question once
    // the switch is cleared.
    BackButtonPressHandler::disableBack = true;
    Back();
    EXPECT_FALSE(Prompting());
    BackButtonPressHandler::disableBack = false;

    int custom = 0;
    // The handler serves one press and is then cleared, as checked below, so the second press goes
    // to the usual question and the count stays at 1.
    BackButtonPressHandler::CustomAction = [&] { ++custom; };
    Back();
    EXPECT_EQ(custom, 1);
    EXPECT_FALSE(Prompting());
    EXPECT_FALSE(BackButtonPressHandler::CustomAction);
    Back();
    EXPECT_TRUE(Asking("Go to Main Menu?"));  // the key is still in step with the window
    EXPECT_EQ(custom, 1);
}

TEST_F(Boot, TheConfirmationWindowHidesBeforeItsAnswerAndANewShowingTakesOverTheButtons) {
    Start();
    ConfirmationPanel& panel = *ConfirmationPanel::instance;
    int first = 0, yes = 0, no = 0;
    bool hiddenWhenAnswered = false;
    // Both answers of the first showing add to the same counter, so if either stays wired to a
    // button after the second showing, that counter leaves 0.
    panel.ShowConfirmationPanel(
        "First?", [&] { ++first; }, [&] { ++first; }, "A", "B", "ONE", true);
    panel.ShowConfirmationPanel(
        "Second?",
        [&] {
            // Read inside the answer itself, since a check after the click could not tell whether
            // the window was hidden before or after the callback ran.
            hiddenWhenAnswered = !panel.IsActive();
            ++yes;
        },
        [&] { ++no; }, "Yes", "No", "TWO", true);
    EXPECT_EQ(panel.positiveBtn->label()->text(), "Yes");
    EXPECT_FLOAT_EQ(panel.window->localPosition().y, -100);  // no advert variant
    EXPECT_FLOAT_EQ(panel.window->rect().height, 400);
    RunFor(0.4);
    ASSERT_TRUE(ClickPath(kYes));
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(hiddenWhenAnswered);
    // Invoked directly because the window is already hidden. Answering "Yes" must drop the "No"
    // callback too, or one showing could be answered twice.
    panel.negativeBtn->onClick.Invoke();  // the other answer of that showing is gone
    EXPECT_EQ(no, 0);
    EXPECT_EQ(first, 0);
}

namespace {

// Turns a transform into an upright rectangle in world space, from corner 0 (lowest x and y) to
// corner 2 (highest), so that parts with different parents can be compared. It assumes the
// transform is not rotated.
engine::Rect Area(const engine::Transform* t) {
    engine::Vector3 c[4];
    t->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

}  // namespace

TEST_F(Boot, TheConfirmationWindowKeepsItsHeadingMessageAndButtonsApartAndOffItsRoundedEdges) {
    Start();
    ConfirmationPanel& panel = *ConfirmationPanel::instance;
    panel.ShowConfirmationPanel(
        "If you Restart, current game data will be Deleted. Are you sure ?", [] {}, [] {}, "Yes", "No",
        "Restart Game ?", true);
    // World corners include the scale of every parent, so the window gets time to settle before it
    // is measured.
    RunFor(1);
    const engine::Rect window = Area(panel.window.get());
    const engine::Rect heading = Area(panel.HeadingText->transform());
    const engine::Rect message = Area(panel.MessageText->transform());
    // In world units, where y grows upwards. The outer edges need this gap; between heading,
    // message and buttons 0 is enough, so they may touch but not overlap.
    const float margin = 20;
    EXPECT_GE(window.max().y - heading.max().y, margin) << "the heading on the window's top edge";
    EXPECT_GE(heading.y - message.max().y, 0) << "the message under the heading";
    // Both buttons are held to the same limits, so neither may touch the message above it or come
    // near the left, right or bottom edge.
    for (engine::Button* button : {panel.positiveBtn.get(), panel.negativeBtn.get()}) {
        const engine::Rect area = Area(button->transform());
        EXPECT_GE(message.y - area.max().y, 0) << "the message over the buttons";
        EXPECT_GE(area.y - window.y, margin) << "a button on the window's bottom edge";
        EXPECT_GE(area.x - window.x, margin);
        EXPECT_GE(window.max().x - area.max().x, margin);
    }
}

TEST_F(Boot, TheConfirmationWindowTakesTheLayoutOfTheBannerOrNativeAdvertExperiment) {
    // One value of the experiment with the window's expected local y and height.
    struct Case {
        int variant;
        float y, height;
    };
    // No variant or another one: the plain window; 2 makes room for a native advert, 3 for a square banner.
    const Case cases[] = {{0, -100, 400}, {1, -100, 400}, {2, 0, 600}, {3, 50, 913}};
    // The ad network has no native advert to give.
    platform::vendors::VendorSettings::Set("admob", "native", {.fill = false});
    Start();
    ASSERT_TRUE(QZSDK_::QZSDKController::instance);
    ConfirmationPanel& panel = *ConfirmationPanel::instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        // Written after the start and before each showing, so the window has to read the variant
        // every time it opens and not once at boot.
        engine::PlayerPrefs::SetInt("Korvel_banner_vs_native", c.variant);
        panel.ShowConfirmationPanel(
            "Are you sure you want to exit?", [] {}, [] {}, "Yes", "No", "CONFIRM", true);
        RunFor(1);
        EXPECT_FLOAT_EQ(panel.window->localPosition().y, c.y);
        EXPECT_FLOAT_EQ(panel.window->rect().height, c.height);
        // No native advert is loaded here, so its slot stays hidden even where the layout leaves room for it.
        if (panel.nativePrefab) {
            EXPECT_FALSE(panel.nativePrefab->activeSelf());
        }
        // Closes the window and lets time pass, so that each variant is measured on a fresh
        // showing.
        panel.HideConfirmationPanel();
        RunFor(1);
    }
}

TEST_F(Boot, TheFrameCountsSwapsQuestionsAnswersAndSwitches) {
    // The shared recorder is created before the boot scene starts, so the rows of the start-up,
    // such as the loading screen's visit, are there to be found.
    auto* stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    // A row may wait among the immediate ones or be recorded already, so both are joined with "|"
    // and searched together. The text may match anywhere, not only at the start of a row.
    auto has = [stats](const std::string& head) {
        std::string all = stats->GetPendingImmediateRows();
        for (const auto& row : stats->GetRecordedRows()) all += "|" + row;
        return all.find(head) != std::string::npos;
    };
    RegisterLobbyAndTable();
    Start();
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(has("visit,1,loading_scene,,,,"));
    Back();
    RunFor(0.4);
    EXPECT_TRUE(has("popup,1,exit,show,"));
    ASSERT_TRUE(ClickPath(kNo));
    // One click leaves two rows: the button with its answer and the place it was asked in, then
    // the hiding of the window.
    EXPECT_TRUE(has("button,1,exit_btn,,no,LOBBY,"));
    EXPECT_TRUE(has("popup,1,exit,hide,,,"));
    // The settings were reset in SetUp and start switched on, so a single toggle of each is
    // counted as "off".
    GlobalSettings::instance().ToggleMusic();
    GlobalSettings::instance().ToggleVibration();
    EXPECT_TRUE(has("button,1,sound,,off,,"));
    EXPECT_TRUE(has("button,1,vibration,,off,,"));
}

TEST_F(Boot, WithNoExitAdvertReadyTheLobbyCountsTheMissAsksForOneAndStillAsks) {
    auto* stats = QZ::StatsController::GetSharedController("p1", "d1", "", 15, 60);
    // The advert components are added before the boot scene loads, so they exist by the time the
    // back key looks for an exit advert.
    GameObject* services = GameObject::Create("Services");
    services->AddComponent<QZSDK_::QZSDKController>();
    services->AddComponent<StandaloneFeatures::AdManager>();
    services->AddComponent<StandaloneFeatures::SAFManager>();
    RegisterLobbyAndTable();
    Start();
    ASSERT_TRUE(Idle());
    // Capturing starts only once the lobby is up, so a load message found below was caused by the
    // key press and not by the start-up.
    korvel::test::LogCapture log;
    Back();
    EXPECT_TRUE(Asking("Exit game?"));
    // The clock still runs, so no advert is holding the game while the question is up.
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_NE(log.Text().find("AdManager: loading interstitials"), std::string::npos);
    bool counted = false;
    // rfind with position 0 can match only at the start, so the row must begin with this text. The
    // last part names the placement whose advert was missing.
    for (const auto& row : stats->GetRecordedRows())
        counted = counted || row.rfind("ads,1,failed,,,interstitial,Exit_Interstitial,", 0) == 0;
    EXPECT_TRUE(counted);
}

}  // namespace

namespace {

// The real lobby and tables, as the executable registers them.
class BootWithLobby : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GlobalSettings::ResetInstance();
        QZ::LocalNotif::onAppLaunchData.reset();
        // Nothing is unregistered afterwards, so the boot scene finds the real lobby.
        scenes::RegisterAllScenes();
    }
    void TearDown() override {
        QZ::StatsController::clearInstance();
        GlobalSettings::ResetInstance();
        // The game mode and the room code are static and are changed by the deep link test, so
        // they are put back for the tests that follow.
        SceneLoader::CurrentGameMode = GameMode::CLASSIC;
        RoomJoin::RoomCode = "default";
        UiFixture::TearDown();
    }
    bool Idle() {
        return RunUntil([] { return !SceneLoader::instance->IsReplacing(); }, 10);
    }
    static std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i)->name());
        return names;
    }
};

TEST_F(BootWithLobby, TheBootSceneAloneBringsUpTheLobbyOnce) {
    ASSERT_NE(SceneManager::LoadScene(scenes::kBootScene), nullptr);
    Step();
    ASSERT_TRUE(Idle());
    // The extra time gives a mistaken second load the chance to happen before the count is
    // checked.
    RunFor(1);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{scenes::kBootScene, "lobby_scene"}));
    EXPECT_EQ(SceneLoader::instance->GetLoadCountByScene("lobby_scene"), 1);
    EXPECT_NE(LOBBY::LobbyController::instance.get(), nullptr);
    EXPECT_FALSE(LoadingScreen::instance->m_Background->gameObject()->activeSelf());
}

// As `korvel --scene NAME` starts: the named scene is loaded with the boot scene, before the first frame.
TEST_F(BootWithLobby, ASceneLoadedWithTheBootSceneIsLeftAloneAndTheOverlayGoesAtOnce) {
    for (const std::string table : {"korvel_game_scene", "rizuvo_game_scene"}) {
        SCOPED_TRACE(table);
        ASSERT_NE(SceneManager::LoadScene(scenes::kBootScene), nullptr);
        // Additive, so the boot scene stays. No frame has run yet, so when the first one comes the
        // loader already finds a second scene and does not bring up the lobby.
        ASSERT_NE(SceneManager::LoadScene(table, engine::LoadMode::Additive), nullptr);
        Step();
        // Checked after one frame and without Idle(): with no lobby to wait for, the overlay must
        // not linger.
        EXPECT_FALSE(LoadingScreen::instance->m_Background->gameObject()->activeSelf());
        RunFor(1);
        EXPECT_EQ(Loaded(), (std::vector<std::string>{scenes::kBootScene, table}));
        EXPECT_EQ(LOBBY::LobbyController::instance.get(), nullptr);
        // Unloads both scenes, so that the second table starts from nothing as the first did.
        SceneManager::Reset();
        Step();
    }
}

// The "private_room" deep link's join, in the real lobby: its room chooser takes the code and the online table
// loads as a private table.
TEST_F(BootWithLobby, TheDeepLinkJoinUsesTheLobbysRoomChooser) {
    // A table of the test's own: the real one would connect to a game server.
    SceneManager::RegisterScene("korvel_game_scene_mp", [](engine::Scene&) { korvel::test::MakeCanvas("Online"); });
    ASSERT_NE(SceneManager::LoadScene(scenes::kBootScene), nullptr);
    Step();
    ASSERT_TRUE(Idle());
    RoomJoin* lobbys = RoomJoin::instance.get();
    ASSERT_NE(lobbys, nullptr);
    // Shows that the join goes through the lobby's own chooser and not one held by the boot scene.
    EXPECT_EQ(lobbys->gameObject()->scene()->name(), "lobby_scene");
    // Both are callbacks that may be unset, so they are checked before being called.
    ASSERT_TRUE(QZSDK_::LoginSinks::isRoomCode && QZSDK_::LoginSinks::joinPrivateRoom);
    // The four characters of "AB12" are refused, while the eight of "AB1C2DE3" pass as a room
    // code.
    EXPECT_FALSE(QZSDK_::LoginSinks::isRoomCode("AB12"));
    ASSERT_TRUE(QZSDK_::LoginSinks::isRoomCode("AB1C2DE3"));
    QZSDK_::LoginSinks::joinPrivateRoom("AB1C2DE3");
    EXPECT_EQ(RoomJoin::RoomCode, "AB1C2DE3");
    EXPECT_EQ(RoomJoin::RoomInfo().roomCode, "AB1C2DE3");
    EXPECT_EQ(RoomJoin::RoomInfo().betAmt, 0);
    EXPECT_EQ(SceneLoader::CurrentGameMode, GameMode::MULTIPLAYERPRIVATETABLE);
    // Waits for the table itself, because the join only starts the change of scene.
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("korvel_game_scene_mp") != nullptr; }, 10));
    // The lobby has been unloaded, and the chooser in lobbys went with it, so that pointer must
    // not be used from here on.
    EXPECT_EQ(SceneManager::GetSceneByName("lobby_scene"), nullptr);
}

// The daily bonus's switch reaches the lobby on screen: the bonus button or the share button in its place.
TEST_F(BootWithLobby, TheDailyBonusSwitchSwapsTheLobbysBonusAndShareButtons) {
    ASSERT_NE(SceneManager::LoadScene(scenes::kBootScene), nullptr);
    Step();
    ASSERT_TRUE(Idle());
    auto* bonus = LOBBY::DailyBonusController::Instance();
    ASSERT_NE(bonus, nullptr);
    // Both buttons are looked up before the first switch, since from then on one of the two is
    // hidden.
    GameObject* daily = FindPath("Lobby/SafeArea/Entries/DailyBonusButton");
    GameObject* share = FindPath("Lobby/SafeArea/Entries/ShareButton");
    ASSERT_TRUE(daily && share);
    // Off first, then on, so both directions are checked whichever button the lobby showed at the
    // start.
    bonus->EnableDB(false);
    EXPECT_FALSE(daily->activeSelf());
    EXPECT_TRUE(share->activeSelf());
    bonus->EnableDB(true);
    EXPECT_TRUE(daily->activeSelf());
    EXPECT_FALSE(share->activeSelf());
}

}  // namespace
