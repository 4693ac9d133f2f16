// A watched live match on the real scenes: the boot scene's app frame loads the live-match lobby, a card is tapped
// through the event system and the offline table plays it as a stream, all on the fake clock.

#include <gtest/gtest.h>

#include <string>

#include "app/shell/BackButtonPressHandler.h"
#include "app/shell/ConfirmationPanel.h"
#include "app/shell/SceneLoader.h"
#include "app/table/KVFinalScoreBoard.h"
#include "app/ui/GlobalSettings.h"
#include "app/util/GameRandom.h"
#include "cardgame/kit/Round.h"
#include "cardgame/rules/KorvelGameData.h"
#include "cardgame/rules/KorvelPlayerPool.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/ObjectPath.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Storage.h"
#include "offline/KorvelGame.h"
#include "offline/KorvelGameController.h"
#include "offline/KorvelPlayer.h"
#include "offline/TV_MatchData.h"
#include "offline/table/KorvelUIManager.h"
#include "offline/viewer/FakeLoaderController.h"
#include "offline/viewer/MatchInfo.h"
#include "offline/viewer/TV_MatchUIDataInjector.h"
#include "offline/viewer/TvLobbyLoader.h"
#include "platform/device/Device.h"
#include "scenes/BootScene.h"
#include "scenes/LiveLobbyScene.h"
#include "scenes/OfflineTableScene.h"
#include "scenes/Scenes.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using Korvel::GlobalSettings;
using RIZUVO::TV_MatchData;
using RIZUVO::TV_MatchUIDataInjector;

// Takes a watched match along its whole route through the real scenes: SetUp loads the boot scene,
// OpenLobby adds the live lobby over it, and Watch taps the first card and waits until the table's
// injector reports that it is watching. Watch fills the injector, game, card and viewer fields
// that the tests and CoverGone read afterwards, so a test that opens the table another way has to
// set injector itself. The match data and the mute are reached through statics that outlive a test
// body, which is why TearDown puts so many globals back.
class WatchedMatch : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Seeded before a scene is built, so that the lobby's listing, and with it the card that
        // Watch taps, comes out the same on each run.
        Korvel::GameRandom::Seed(17);
        // The network has to count as reachable from the start, because a watched match sends the
        // viewer back to the lobby when it is not.
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        scenes::RegisterAllScenes();
        // Registers the live lobby only if RegisterAllScenes has not already done so.
        if (!engine::SceneManager::IsRegistered(scenes::kLiveLobbyScene))
            engine::SceneManager::RegisterScene(scenes::kLiveLobbyScene, scenes::BuildLiveLobbyScene);
        // Has to follow the registrations, which could put the name back, and come before the boot
        // scene loads, so that nothing started from there finds this name registered.
        engine::SceneManager::UnregisterScene("lobby_scene");
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, so each
        // body can count on a loaded and settled boot scene.
        ASSERT_NE(engine::SceneManager::LoadScene(scenes::kBootScene), nullptr);
        Step();
        ASSERT_TRUE(Settled());
    }
    void TearDown() override {
        platform::Device::SetReachabilityForTests(std::nullopt);
        Korvel::KorvelPlayerPool::isShowingLiveMatch = nullptr;
        // The lost-network test stores a lambda here that holds a reference to one of its locals.
        // It has to go before the base teardown or a later test can call it.
        TV_MatchData::loadMainMenu = nullptr;
        GlobalSettings::runtimeMute = false;
        // Drops the settings object whose switches the tests change in memory; the next call of
        // instance() makes a new one.
        GlobalSettings::ResetInstance();
        ZUNDRA_KIT::Round::isRevealTrump = false;
        ZUNDRA_KIT::Round::trumpCardType = ZUNDRA_KIT::CardType::NONE;
        UiFixture::TearDown();
    }
    bool Settled() {
        return RunUntil([] { return !Korvel::SceneLoader::instance->IsReplacing(); }, 20);
    }
    /// The live-match lobby opened over the boot scene as the executable opens a scene it is given, and listed.
    RIZUVO::TvLobbyLoader* OpenLobby() {
        // Additive loading leaves the boot scene in place. The waits here dereference
        // SceneLoader::instance without a check and so depend on it staying alive.
        engine::SceneManager::LoadSceneAsync(scenes::kLiveLobbyScene, engine::LoadMode::Additive);
        RIZUVO::TvLobbyLoader* lobby = nullptr;
        // The load is asynchronous, so the root is looked up again on each poll. Waiting for a
        // non-empty list lets callers use front() without a check.
        const bool listed = RunUntil(
            [&] {
                engine::GameObject* root = engine::GameObject::Find("LiveLobby");
                lobby = root ? root->GetComponent<RIZUVO::TvLobbyLoader>() : nullptr;
                return lobby && !lobby->cards.empty() && !Korvel::SceneLoader::instance->IsReplacing();
            },
            20);
        // After a timeout lobby may already point at a component with no cards yet, so the caller
        // gets nullptr instead of a half-ready lobby.
        return listed ? lobby : nullptr;
    }
    /// Taps the lobby's first card and waits for the watched table.
    void Watch() {
        RIZUVO::TvLobbyLoader* lobby = OpenLobby();
        ASSERT_NE(lobby, nullptr);
        // Name and count are copied before the tap, since the lobby's cards cannot be relied on
        // once the table starts to replace the scene.
        card = lobby->cards.front()->gameName;
        viewersWhenTapped = lobby->cards.front()->viewCount;
        ASSERT_TRUE(Click(lobby->cards.front()->gameObject()));
        // Ready means that the injector is watching and the loader is idle. The loading cover may
        // still be up at this point, so tests that tap the table also wait for CoverGone.
        ASSERT_TRUE(RunUntil(
            [&] {
                injector =
                    engine::GameObject::Find("TableOverlay/LiveMatch")
                        ? engine::GameObject::Find("TableOverlay/LiveMatch")->GetComponent<TV_MatchUIDataInjector>()
                        : nullptr;
                return injector && injector->IsWatching() && !Korvel::SceneLoader::instance->IsReplacing();
            },
            20));
        game = Korvel::KorvelGame::instance.get();
        ASSERT_NE(game, nullptr);
    }
    // An empty string stands for a panel that is missing or inactive, so comparing with "" checks
    // that no question is open.
    static std::string Asked() {
        auto* panel = Korvel::ConfirmationPanel::instance.get();
        return panel && panel->IsActive() ? panel->MessageText->text() : "";
    }
    // Gives false when there is no panel, when the window does not reach its full size in time, or
    // when the tap does not land, so callers assert on the result.
    bool Answer(bool yes) {
        auto* panel = Korvel::ConfirmationPanel::instance.get();
        // Taps once the window has sprung to its size: while it grows the buttons move under the finger.
        return panel && RunUntil([panel] { return panel->window->localScale().x == panel->ScaleTo.x; }, 2) &&
               Click((yes ? panel->positiveBtn : panel->negativeBtn)->gameObject());
    }
    static std::string Path(const std::string& name) { return engine::Storage::persistentDataPath() + "/" + name; }
    // The marker keeps a missing file apart from an empty one, so a before and after comparison
    // also notices a file that was created or deleted in between.
    static std::string Bytes(const std::string& name) {
        auto text = engine::FileIO::ReadAllText(Path(name));
        return text ? *text : std::string("<absent>");
    }
    // A missing loader counts as not gone. Waiting on this in a match without a cover would
    // therefore run into the time limit.
    bool CoverGone() const { return injector && injector->loader && injector->loader->IsDone(); }

    // Plain pointers into the table scene. They are not cleared when the table is left, so they
    // must not be dereferenced after that.
    TV_MatchUIDataInjector* injector = nullptr;
    Korvel::KorvelGame* game = nullptr;
    std::string card;
    int viewersWhenTapped = 0;
};

TEST_F(WatchedMatch, FourBotsPlayToTheFinalBoardAndThePlayersSavedMatchAndProgressStayAsTheyWere) {
    // The player's own classic match, saved, and progress kept in preferences.
    Korvel::KorvelGameData saved;
    auto finished = std::make_shared<ZUNDRA_KIT::GameData>();
    // The saved match has a finished game and its own id, so that taking it up would show: the
    // controller's empty GameId() below means that it began with fresh data.
    finished->scoreOfAllPlayers = {{0, 2}, {1, -1}};
    saved.AllGameData().push_back(finished);
    saved.gameID = "KV-players-own";
    ASSERT_TRUE(engine::FileIO::WriteAllText(Path("KorvelGData_sessionData.sav"), saved.Serialize()).Ok());
    engine::PlayerPrefs::SetInt("game_end", 0);
    engine::PlayerPrefs::SetString("_last_five_match", "1_0_1");
    engine::PlayerPrefs::Save();
    // Saved once before the bytes are read, so that the comparison at the end has a written file
    // to work with.
    GlobalSettings::instance().saveGlobalSettings();
    const std::string session = Bytes("KorvelGData_sessionData.sav");
    const std::string settings = Bytes("GlobalSettingsData.settings");

    Watch();
    auto* controller = Korvel::KorvelGameController::intance.get();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsWatchedMatch());
    EXPECT_TRUE(game->isTvMatch);
    EXPECT_TRUE(game->hasWaitTime);
    // With four bots seated no seat belongs to the player, so code that asks for the client seat
    // has to cope with null in a watched match.
    EXPECT_EQ(game->ClientSeat(), nullptr);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(game->Seat(s)->playerType, ZUNDRA_KIT::PlayerType::AI) << s;
    EXPECT_EQ(controller->mGameData->GameId(), "") << "the saved match was not taken up";
    // The card's players sit in the seats.
    ASSERT_NE(TV_MatchData::instance.get(), nullptr);
    // Avatar and holder are paired by index, and the holder has to be the avatar's direct parent.
    for (std::size_t s = 0; s < 4; ++s)
        EXPECT_EQ(TV_MatchData::instance->AllAvatars[s]->transform()->parent()->gameObject(),
                  injector->AllAvatarHolders[s].get());

    auto* ui = engine::GameObject::FindWithTag(Korvel::KorvelUIManager::kTag)->GetComponent<Korvel::KorvelUIManager>();
    ASSERT_TRUE(ui && ui->FinalScoreBoard);
    // A whole match is played out here, hence a limit far above the 20 that is enough for a scene
    // change.
    const bool ended = RunUntil([&] { return ui->FinalScoreBoard->gameObject()->activeInHierarchy(); }, 4000, 0.05f);
    ASSERT_TRUE(ended) << "the watched match reached its final board";
    EXPECT_EQ(Bytes("KorvelGData_sessionData.sav"), session);
    EXPECT_EQ(Bytes("GlobalSettingsData.settings"), settings);
    // The default of -1 differs from the stored 0, so a deleted key fails the check as well as a
    // changed one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("game_end", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetString("_last_five_match", ""), "1_0_1");
    EXPECT_FALSE(GlobalSettings::runtimeMute);
}

TEST_F(WatchedMatch, TheCoverStartsMutedWithoutTouchingTheSwitchesAndFillsInThreeToFiveSteps) {
    // One switch is stored off while the other stays on, so a cover that wrote a single value into
    // both would be noticed.
    GlobalSettings::instance().globalSettingsData->VibrationOn = false;
    GlobalSettings::instance().saveGlobalSettings();
    const std::string settings = Bytes("GlobalSettingsData.settings");
    Watch();
    ASSERT_TRUE(injector->loader);
    // The mute is a runtime flag of its own. The injector's copies of the switches still show what
    // the player stored.
    EXPECT_TRUE(GlobalSettings::runtimeMute);
    EXPECT_TRUE(injector->SoundOn);
    EXPECT_FALSE(injector->VibrationOn);
    engine::Slider* bar = injector->loader->LoadingSlider.get();
    // The bar may have made its first jump before Watch returned, so a value above zero counts as
    // one step already taken.
    int steps = bar->value() > 0 ? 1 : 0;
    float last = bar->value();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (bar->value() != last) {
                ++steps;
                EXPECT_LE(bar->value(), 1.0f);
                // The jump that ends at 1.0 may be cut short by the end of the bar: from 0.9 only
                // 0.1 is left. Only jumps that end below 1.0 are held to the range of 0.2 to 0.35.
                if (bar->value() < 1.0f) {
                    EXPECT_GE(bar->value() - last, 0.2f - 1e-4f);
                    EXPECT_LE(bar->value() - last, 0.35f + 1e-4f);
                }
                last = bar->value();
            }
            return CoverGone();
        },
        20));
    // Both bounds follow from the jump sizes: two jumps of at most 0.35 reach only 0.7, so a third
    // is needed, and five of at least 0.2 reach 1.0.
    EXPECT_GE(steps, 3);
    EXPECT_LE(steps, 5);
    EXPECT_FLOAT_EQ(bar->value(), 1.0f);
    EXPECT_FALSE(GlobalSettings::runtimeMute);
    EXPECT_TRUE(GlobalSettings::instance().globalSettingsData->MusicOn);
    EXPECT_FALSE(GlobalSettings::instance().globalSettingsData->VibrationOn);
    EXPECT_EQ(Bytes("GlobalSettingsData.settings"), settings);
}

TEST_F(WatchedMatch, TheViewerCountStartsAtTheCardsCountNeverShowsFewerThanTenAndMovesAtMostTenAStep) {
    Watch();
    ASSERT_TRUE(injector->ViewCountText->transform()->parent()->gameObject()->activeInHierarchy());
    int shown = std::stoi(injector->ViewCountText->text());
    // The count may already have moved once, so it can be up to 10 away from its start. A card
    // with 4 viewers is taken to start from the floor of 10.
    EXPECT_LE(std::abs(shown - std::max(viewersWhenTapped, 10)), 10);
    EXPECT_GE(injector->viewStep, 2.0f);
    EXPECT_LE(injector->viewStep, 5.0f);
    TV_MatchData::instance->ViewCount = 15;  // near the floor; shown from the next step
    std::string text = injector->ViewCountText->text();
    // Matches the count just set, so that the first change is measured from 15 and not from the
    // text still on screen.
    shown = 15;
    int changes = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        Step(0.1f);
        // A step that leaves the number as it was cannot be seen in the text, so it is not counted
        // as a change.
        if (injector->ViewCountText->text() == text) continue;
        text = injector->ViewCountText->text();
        const int now = std::stoi(text);
        ++changes;
        ASSERT_GE(now, 10);
        // A shown 10 may be the floor and not the true count, so moves to or from 10 are left out
        // of the limit.
        if (now > 10 && shown > 10) {
            ASSERT_LE(std::abs(now - shown), 10) << shown << " to " << now;
        }
        shown = now;
    }
    // 3000 frames of 0.1 s make 300 s. Even at the longest step of 5 s that is about 60 steps,
    // which leaves room for those that do not change the text.
    EXPECT_GT(changes, 20);
}

TEST_F(WatchedMatch, TappingTheTableOffersToPlayNoBringsTheOverlayBackAndYesStartsAnOrdinaryMatch) {
    Watch();
    // The tap goes through the event system, so the cover has to be finished first or it could
    // take the tap meant for the overlay.
    ASSERT_TRUE(RunUntil([&] { return CoverGone(); }, 20));
    ASSERT_TRUE(Click(injector->overlay.get()));
    EXPECT_EQ(Asked(), "This is Live !\n Do you want to play " + card + " ?");
    // The overlay is switched off while the question is open. Only the answer no brings it back,
    // which the second tap below depends on.
    EXPECT_FALSE(injector->overlay->activeSelf());
    ASSERT_TRUE(Answer(false));
    RunFor(0.5);
    EXPECT_EQ(Asked(), "");
    EXPECT_TRUE(injector->overlay->activeSelf());

    ASSERT_TRUE(Click(injector->overlay.get()));
    ASSERT_TRUE(Answer(true));
    // A handle turns empty when its object is destroyed. The plain pointer would dangle, and
    // comparing addresses could be fooled by a new game at the same place.
    engine::Handle<Korvel::KorvelGame> watched(game);
    // The old game has to be gone first, because until the change begins it would satisfy the
    // other two conditions by itself.
    ASSERT_TRUE(RunUntil(
        [&] { return !watched && Korvel::KorvelGame::instance && !Korvel::SceneLoader::instance->IsReplacing(); }, 20));
    RunFor(1);
    EXPECT_EQ(TV_MatchData::instance.get(), nullptr);
    Korvel::KorvelGame* ordinary = Korvel::KorvelGame::instance.get();
    EXPECT_FALSE(ordinary->isTvMatch);
    ASSERT_NE(ordinary->Seat(0), nullptr);
    EXPECT_EQ(ordinary->Seat(0)->playerType, ZUNDRA_KIT::PlayerType::CLIENT);
    EXPECT_FALSE(Korvel::KorvelGameController::intance->IsWatchedMatch());
}

TEST_F(WatchedMatch, TheBackKeyOpensTheExitWindowOnceAndYesReturnsToTheLiveLobbyWithNewMatches) {
    Watch();
    ASSERT_TRUE(RunUntil([&] { return CoverGone(); }, 20));
    engine::Input::InjectKey(engine::KeyCode::Back);
    // The second step gives a key handler that had stayed armed the chance to act again before the
    // window is checked.
    Step();
    Step();
    EXPECT_EQ(Asked(), "Are you sure you want to exit?");
    EXPECT_FALSE(Korvel::BackButtonPressHandler::CustomAction) << "the press used up the custom action";
    ASSERT_TRUE(Answer(false));
    RunFor(0.5);
    EXPECT_TRUE(injector->overlay->activeSelf());

    // The button on the table is a second way to the same question; yes is answered on this route
    // and no on that of the key.
    ASSERT_TRUE(Click(injector->backClone.get()));
    EXPECT_EQ(Asked(), "Are you sure you want to exit?");
    ASSERT_TRUE(Answer(true));
    RIZUVO::TvLobbyLoader* lobby = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            engine::GameObject* root = engine::GameObject::Find("LiveLobby");
            lobby = root ? root->GetComponent<RIZUVO::TvLobbyLoader>() : nullptr;
            return lobby && !lobby->cards.empty();
        },
        20));
    ASSERT_NE(TV_MatchData::instance.get(), nullptr);
    EXPECT_FALSE(TV_MatchData::instance->HasLiveMatchData) << "a fresh holder for the new listing";
    EXPECT_EQ(Korvel::KorvelGame::instance.get(), nullptr);
}

TEST_F(WatchedMatch, LeavingBeforeTheCoverHasGoneLeavesTheStoredSettingsAndLiftsTheMute) {
    GlobalSettings::instance().globalSettingsData->MusicOn = true;
    GlobalSettings::instance().globalSettingsData->VibrationOn = false;
    GlobalSettings::instance().saveGlobalSettings();
    const std::string settings = Bytes("GlobalSettingsData.settings");
    Watch();
    // Without this the test would prove nothing: the cover's normal end lifts the mute too, and
    // here leaving the table has to do it.
    ASSERT_FALSE(CoverGone());
    ASSERT_TRUE(GlobalSettings::runtimeMute);
    Korvel::SceneLoader::instance->LoadGameScene(TV_MatchData::TVSceneName);
    ASSERT_TRUE(RunUntil([] { return Korvel::KorvelGame::instance.get() == nullptr; }, 20));
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(GlobalSettings::runtimeMute);
    EXPECT_EQ(Bytes("GlobalSettingsData.settings"), settings);
    // The next call of instance() has to load the stored switches, so the checks below see what
    // was saved and not what was left in memory.
    GlobalSettings::ResetInstance();  // as after a restart of the app
    EXPECT_TRUE(GlobalSettings::instance().globalSettingsData->MusicOn);
    EXPECT_FALSE(GlobalSettings::instance().globalSettingsData->VibrationOn);
}

TEST_F(WatchedMatch, ASecondTapWhileTheFirstMatchOpensIsIgnored) {
    Korvel::GameRandom::Seed(3);  // a listing of several cards
    RIZUVO::TvLobbyLoader* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    // Two taps within one frame, before the loading screen covers the cards.
    lobby->cards.front()->MainButton->onClick.Invoke();
    // The first tap fills the holder at once, so its name and avatars can be noted before the
    // second tap, on the last card, has a chance to replace them.
    const std::string picked = TV_MatchData::instance->CurrentGameName;
    const auto avatars = TV_MatchData::instance->AllAvatars;
    lobby->cards.back()->MainButton->onClick.Invoke();
    ASSERT_TRUE(
        RunUntil([] { return Korvel::KorvelGame::instance && !Korvel::SceneLoader::instance->IsReplacing(); }, 20));
    // Gives a second load that was wrongly queued the time to show itself.
    RunFor(3);
    ASSERT_NE(TV_MatchData::instance.get(), nullptr) << "no second load replaced the watched table";
    EXPECT_TRUE(Korvel::KorvelGame::instance->isTvMatch);
    EXPECT_EQ(TV_MatchData::instance->CurrentGameName, picked);
    EXPECT_EQ(TV_MatchData::instance->AllAvatars, avatars);
}

TEST_F(WatchedMatch, NewSeatHoldersSetTheMatchUpAgainWithOneCoverOverlayAndBackButton) {
    Watch();
    // A copy, so that the setter is not handed a reference to the list it may be replacing.
    const auto holders = injector->AllAvatarHolders;
    injector->SetAvatarHolders(holders);
    // Counted one step later, so that removals put off to the end of the frame have taken place.
    Step();
    int covers = 0, overlays = 0, backs = 0;
    for (engine::Transform* child : injector->FakeLoaderHolder->transform()->children()) {
        const std::string& name = child->gameObject()->name();
        covers += name == "FakeLoader";
        overlays += name == "OverlayButton";
        backs += name == "Exit";
    }
    EXPECT_EQ(covers, 1);
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(backs, 1);
    injector->SetAvatarHolders({holders[0]});  // counts that differ leave the match as it was
    Step();
    EXPECT_TRUE(injector->overlay);
}

TEST_F(WatchedMatch, WithoutACoverToLiftItTheStreamIsNotMuted) {
    Watch();
    // The first set-up had a cover and muted the stream. The first case therefore also shows that
    // setting up again without a cover lifts a mute already in force.
    ASSERT_TRUE(GlobalSettings::runtimeMute);
    const auto holders = injector->AllAvatarHolders;
    struct Case {
        const char* what;
        engine::Handle<engine::GameObject> cover;
    };
    // The two ways to end up without a loader: an empty handle, and a live object that lacks the
    // loader component, for which the overlay button's template is borrowed.
    const Case cases[] = {
        {"no cover template", {}},
        {"a cover template without its loader", TV_MatchData::instance->OverlayButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TV_MatchData::instance->FakeLoader = c.cover;
        injector->SetAvatarHolders(holders);
        EXPECT_FALSE(injector->loader);
        EXPECT_FALSE(GlobalSettings::runtimeMute);
        Step();
    }
}

TEST_F(WatchedMatch, AMatchWhoseAvatarsDoNotFitTheSeatsIsNotSetUpAndLeavingTheTableDropsItsHolder) {
    RIZUVO::TvLobbyLoader* lobby = OpenLobby();
    ASSERT_NE(lobby, nullptr);
    RIZUVO::MatchInfo* picked = lobby->cards.front().get();
    // Three avatars for a table of four seats, so the counts cannot match.
    std::vector<engine::Handle<engine::GameObject>> three(picked->avatars.begin(), picked->avatars.begin() + 3);
    // Fills the holder directly and loads the table without a card tap, since the lobby would hand
    // over the full set of avatars.
    TV_MatchData::instance->SetData(picked->gameName, three, {}, {}, {}, 0, 6, 1, 100, scenes::kOfflineTableScene,
                                    engine::ScreenOrientation::Portrait);
    Korvel::SceneLoader::instance->LoadGameScene(scenes::kOfflineTableScene);
    ASSERT_TRUE(
        RunUntil([] { return Korvel::KorvelGame::instance && !Korvel::SceneLoader::instance->IsReplacing(); }, 20));
    // Watch did not run, so the field has to be set here.
    injector = engine::GameObject::Find("TableOverlay/LiveMatch")->GetComponent<TV_MatchUIDataInjector>();
    ASSERT_NE(injector, nullptr);
    EXPECT_FALSE(injector->IsWatching());
    EXPECT_FALSE(injector->loader) << "no cover";
    EXPECT_FALSE(injector->overlay) << "no overlay";
    EXPECT_FALSE(GlobalSettings::runtimeMute);

    // The next table is an ordinary one: the holder went with the first.
    engine::Handle<Korvel::KorvelGame> first(Korvel::KorvelGame::instance.get());
    Korvel::SceneLoader::instance->LoadGameScene(scenes::kOfflineTableScene);
    ASSERT_TRUE(RunUntil(
        [&] { return !first && Korvel::KorvelGame::instance && !Korvel::SceneLoader::instance->IsReplacing(); }, 20));
    EXPECT_EQ(TV_MatchData::instance.get(), nullptr);
    EXPECT_FALSE(Korvel::KorvelGame::instance->isTvMatch);
    ASSERT_NE(Korvel::KorvelGame::instance->Seat(0), nullptr);
    EXPECT_EQ(Korvel::KorvelGame::instance->Seat(0)->playerType, ZUNDRA_KIT::PlayerType::CLIENT);
}

TEST_F(WatchedMatch, ALostNetworkEndsTheWatchedMatchWithinOneViewerStep) {
    Watch();
    int backToLobby = 0;
    // A counter replaces the real way back, so the table and its injector stay alive while the
    // clock runs.
    TV_MatchData::loadMainMenu = [&] { ++backToLobby; };
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    // The network is checked along with the viewer count, so one full interval plus a small margin
    // is enough: with a step of 2 s the return has to come within 2.2 s.
    RunFor(injector->viewStep + 0.2);
    EXPECT_GE(backToLobby, 1);
}

}  // namespace
