// The real lobby scene brought up by the boot scene: the classic button's label after the login, quick play and
// the daily bonus waiting for it, share and the private table, the logo and the mode area on wide and narrow
// windows, the cards out of sight taking no input, a still lobby that changes nothing on screen between its shine
// sweeps, the share, fan-group and sibling-app buttons, the settings screen with its rating and promotion, the top bar,
// and the profile popup with its tabs and the rename popup.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/features/CrossPromotionManager.h"
#include "ads/features/SAFManager.h"
#include "app/shell/SceneLoader.h"
#include "app/table/AnimAvatarRef.h"
#include "app/table/AnimAvaterScript.h"
#include "app/ui/GlobalSettings.h"
#include "app/ui/ToastNotification.h"
#include "app/util/Utils.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/routine/WorkerPool.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "lobby/LobbyController.h"
#include "lobby/LobbyTopManager.h"
#include "lobby/ModeScrollHandler.h"
#include "lobby/ShineEffect.h"
#include "lobby/achievements/AchievementManager.h"
#include "lobby/achievements/ui/InGameNotificationController.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/profile/ui/PlayerInfoStatistics.h"
#include "lobby/shop/AvaterOfflineData.h"
#include "lobby/shop/ShopOfflineData.h"
#include "lobby/shop/ShopOrbekServer.h"
#include "lobby/shop/ShopSpriteRef.h"
#include "lobby/store/LobbyStoreBtn.h"
#include "lobby/store/ShopItems.h"
#include "lobby/store/ShopPopup.h"
#include "platform/device/Device.h"
#include "platform/net/Picture.h"
#include "platform/vendors/AnalyticsStandIn.h"
#include "platform/vendors/StoreStandIn.h"
#include "scenes/Scenes.h"
#include "scenes/StorePopups.h"
#include "sdk/base/ConfigFile.h"
#include "sdk/game/LoginSinks.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/UserManager.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/notifications/LocalNotif.h"
#include "telemetry/stats/StatsController.h"
#include "tests/sdk/api/BackendServices.h"
#include "tests/support/FakeBackend.h"
#include "tests/support/ShareRecorder.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UiTestHelpers.h"

namespace {

using engine::GameObject;
using engine::SceneManager;

constexpr const char* kCards = "Lobby/SafeArea/AllModes/Cards/";

class LobbyScene : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Korvel::GlobalSettings::ResetInstance();
        QZ::LocalNotif::onAppLaunchData.reset();
        // No backend answers unless a test answers the login.
        korvel::test::PointBackendAt(backend.droppingUrl());
        scenes::RegisterAllScenes();
        // A device that was offered the first-run name panel already; the panel's own tests clear this.
        engine::PlayerPrefs::SetInt("Show_Edit_Name_Popup", 1);
    }
    void TearDown() override {
        engine::WorkerPool::Shared().WaitIdle();
        Step();
        engine::Screen::SetSize(1080, 1920);
        UiFixture::TearDown();
        QZ::UserManager::SharedController().ResetForTests();
        korvel::test::ResetBackendServices();
        QZ::ConfigFile::SetOverrideText(std::nullopt);
        QZSDK_::LoginSinks::ResetForTests();
        QZ::StatsController::clearInstance();
        Korvel::GlobalSettings::ResetInstance();
        AnimAvater::AvaterOfflineData::ResetForTests();
        PopupSystem::ShopOfflineData::ResetForTests();
    }
    // The boot scene alone, as the executable starts, until the lobby is up.
    void Start() {
        ASSERT_NE(SceneManager::LoadScene(scenes::kBootScene), nullptr);
        ASSERT_TRUE(RunUntil([] { return LOBBY::LobbyController::instance.get() != nullptr; }, 10));
        RunFor(0.5);
    }
    // Frames with the workers' answers taken in between, until `done`.
    bool SettleUntil(const std::function<bool()>& done, double limit) {
        for (double t = 0; t < limit; t += korvel::test::TestEngine::kFrame) {
            if (done()) return true;
            engine::WorkerPool::Shared().WaitIdle();
            Step();
        }
        return done();
    }
    // As the process ends and starts again, the preferences kept.
    void Restart() {
        SceneManager::Reset();
        Step();
        engine::WorkerPool::Shared().WaitIdle();
        QZ::UserManager::SharedController().ResetForTests();
        korvel::test::ResetBackendServices();
        QZSDK_::LoginSinks::ResetForTests();
        QZ::StatsController::clearInstance();
    }
    // The counted fields of the recorder's rows that begin with `counter`, without the time and context after them;
    // the achievements list's close, which its first open and close at start counts, is left out.
    static std::vector<std::string> Rows(const std::string& counter) {
        std::vector<std::string> rows;
        if (auto* stats = QZ::StatsController::GetInstance())
            for (const std::string& row : stats->GetRecordedRows()) {
                if (row.rfind(counter + ",", 0) != 0) continue;
                if (row.rfind("button,1,cross,,achievement,", 0) == 0) continue;
                std::size_t end = 0;
                for (int field = 0; field < 7 && end != std::string::npos; ++field) end = row.find(',', end + 1);
                rows.push_back(row.substr(0, end));
            }
        return rows;
    }
    // Taps on quick play and the daily bonus open no popup, start no countdown, toast nothing and load no table.
    void ExpectQuickPlayAndTheBonusOpenNothing() {
        GameObject* bet = FindPath("BetSelectionPopup");
        GameObject* bonus = FindPath("DailyBonusPopup");
        ASSERT_TRUE(bet && bonus);
        Korvel::ToastNotification::instance->m_Text->SetText("");
        EXPECT_TRUE(ClickPath("Lobby/SafeArea/Entries/OnlineButton"));
        EXPECT_TRUE(ClickPath("Lobby/SafeArea/Entries/DailyBonusButton"));
        RunFor(0.5);
        EXPECT_FALSE(QZSDK_::QZSDKController::instance->IsLoginDone());
        EXPECT_FALSE(bet->activeSelf());
        EXPECT_FALSE(bonus->activeSelf());
        EXPECT_FALSE(LOBBY::DailyBonusController::Instance()->CountdownRunning());
        EXPECT_EQ(Korvel::ToastNotification::instance->m_Text->text(), "");
        for (const std::string& row : Rows("popup")) EXPECT_EQ(row.find("bet_selection"), std::string::npos) << row;
        EXPECT_TRUE(Rows("button").empty());
        EXPECT_EQ(SceneManager::GetSceneByName("korvel_game_scene_mp"), nullptr);
    }
    static std::string Label(const std::string& path) {
        GameObject* go = FindPath(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : "<missing>";
    }

    // The rows of the store's avatar page that show their Using button.
    static std::vector<std::string> AvatarRowsInUse() {
        std::vector<std::string> rows;
        GameObject* page = FindPath("StorePopups/Store/Window/AvatarsPage");
        for (engine::Transform* row : page ? page->transform()->children() : std::vector<engine::Transform*>{})
            if (engine::Transform* button = row->Find("Using"); button && button->gameObject()->activeSelf())
                rows.push_back(row->gameObject()->name());
        return rows;
    }

    korvel::test::FakeBackend backend;
};

TEST_F(LobbyScene, TheClassicButtonReadsComputerUnderItsVariantOnceTheLoginIsDone) {
    struct Case {
        int variant;
        const char* label;
    };
    for (const Case c : {Case{1, "PLAY"}, Case{2, "COMPUTER"}}) {
        SCOPED_TRACE(c.variant);
        korvel::test::LoginAnswer answer;
        answer.data["experimentData"] = {{"Korvel_offline_button_change", c.variant}};
        backend.AnswerLogin(answer);
        korvel::test::PointBackendAt(backend.url());
        Start();
        EXPECT_EQ(Label(std::string(kCards) + "ClassicCard/Play/Text"), "PLAY") << "before the login";
        auto& sdk = *QZSDK_::QZSDKController::instance;
        ASSERT_TRUE(SettleUntil([&] { return sdk.IsLoginDone(); }, 10));
        Step();
        EXPECT_EQ(Label(std::string(kCards) + "ClassicCard/Play/Text"), c.label);
        Restart();
    }
    // The next run starts with the stored variant, before any login answers.
    korvel::test::PointBackendAt(backend.droppingUrl());
    Start();
    EXPECT_EQ(Label(std::string(kCards) + "ClassicCard/Play/Text"), "COMPUTER");
}

// Before the start-up login has answered, quick play and the daily-bonus button open nothing (no stake choice,
// no toast, no countdown, no table); once it is done, quick play opens the stake choice on the login's lowest
// bucket and the bonus button its countdown.
TEST_F(LobbyScene, QuickPlayAndTheDailyBonusOpenTheirPopupsOnlyOnceTheLoginIsDone) {
    korvel::test::LoginAnswer answer;
    answer.data["bucketMapping"] = {{"Bronze", 100}, {"Silver", 500}};
    answer.data["minimumBucketName"] = "Bronze";
    answer.data["dailyBonusEnable"] = true;
    answer.dailyBonus = {{"lastRewardTime", Korvel::Utils::GetTime() - 3600 * 1000}, {"reward", 100}};
    backend.AnswerLogin(answer);
    backend.Hold("/userLoadOrCreate");
    korvel::test::PointBackendAt(backend.url());
    Start();
    RunFor(1);
    ASSERT_TRUE(backend.WaitForCalls(1, "/userLoadOrCreate"));
    ExpectQuickPlayAndTheBonusOpenNothing();

    backend.Release();
    ASSERT_TRUE(SettleUntil([] { return QZSDK_::QZSDKController::instance->IsLoginDone(); }, 10));
    GameObject* bet = FindPath("BetSelectionPopup");
    GameObject* bonus = FindPath("DailyBonusPopup");
    EXPECT_TRUE(ClickPath("Lobby/SafeArea/Entries/OnlineButton"));
    RunFor(0.5);
    EXPECT_TRUE(bet->activeSelf());
    EXPECT_EQ(Label("BetSelectionPopup/Window/Bucket"), "Bronze");
    const std::vector<std::string> shown = Rows("popup");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "popup,1,bet_selection,show,,,"), 1);
    EXPECT_FALSE(bonus->activeSelf());

    LOBBY::LobbyController::instance->CheckDailyBonus();
    RunFor(1.5);
    EXPECT_TRUE(bonus->activeSelf());
    EXPECT_TRUE(FindPath("DailyBonusPopup/Window/TimerPanel")->activeSelf());
    EXPECT_FALSE(FindPath("DailyBonusPopup/Window/CollectPanel")->activeSelf());
    EXPECT_TRUE(LOBBY::DailyBonusController::Instance()->CountdownRunning());
    EXPECT_NE(Label("DailyBonusPopup/Window/TimerPanel/Timer"), "");
}

// A hand-over that stopped after the daily bonus took its data (the login lacks a required switch) is no login
// done: the online session exists and the bonus has its data, yet both buttons still open nothing.
TEST_F(LobbyScene, AStoppedHandOverLeavesQuickPlayAndTheBonusClosed) {
    korvel::test::LoginAnswer answer;
    answer.data.erase("dailyBonusEnable");
    answer.dailyBonus = {{"lastRewardTime", Korvel::Utils::GetTime() - 3600 * 1000}, {"reward", 100}};
    backend.AnswerLogin(answer);
    korvel::test::PointBackendAt(backend.url());
    Start();
    ASSERT_TRUE(SettleUntil([] { return QZ::UserManager::SharedController().IsOnlineLoggedIn(); }, 10));
    RunFor(0.5);
    ExpectQuickPlayAndTheBonusOpenNothing();
}

// The shipped settings name no fan group and no sibling app: their buttons stay hidden, the share button shows.
TEST_F(LobbyScene, WithoutTheirPagesTheFanGroupAndSiblingAppButtonsStayHidden) {
    Start();
    const std::string column = "Lobby/SafeArea/ShareButtons/";
    ASSERT_NE(FindPath(column + "ShareAppButton"), nullptr);
    EXPECT_TRUE(FindPath(column + "ShareAppButton")->activeInHierarchy());
    for (const char* name : {"FanGroupButton", "SiblingAppButton"}) {
        GameObject* button = FindPath(column + name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->activeInHierarchy()) << name;
    }
}

// A fresh device copies the login's shop object, which reaches the store through the hand-over; the store opened
// from the lobby then shows the player's avatar in use. The next run's login brings another object, which changes
// nothing on the device, and its reload leaves the owned lists and the store's rows as they were.
TEST_F(LobbyScene, TheLoginsShopObjectFillsAFreshDeviceOnceAndTheLobbysStoreShowsIt) {
    using PopupSystem::ShopOrbekServer;
    const std::string storeButton = "Lobby/SafeArea/TopBar/StoreSlot/StoreButton";
    korvel::test::LoginAnswer answer;
    answer.shop = {{"avatar", {{"unlocked", {3}}, {"using_ids", {3, 501, 502, 503}}, {"ads", {{"item_3", 15}}}}}};
    backend.AnswerLogin(answer);
    korvel::test::PointBackendAt(backend.url());
    Start();
    int loads = 0;
    ShopOrbekServer::Get()->DataLodded.Add([&] { ++loads; });
    ASSERT_TRUE(SettleUntil([] { return QZSDK_::QZSDKController::instance->IsLoginDone(); }, 10));
    Step();
    EXPECT_EQ(loads, 1) << "the login's hand-over reloads the store";
    EXPECT_EQ(engine::PlayerPrefs::GetString("avatar_unlocked", "-"), "3");
    EXPECT_EQ(engine::PlayerPrefs::GetString("avatar_using_ids", "-"), "3_501_502_503");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("avataritem_3", 0), 15);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("shop_uptodate", 0), 1);
    for (const char* untouched : {"frame_unlocked", "frame_using_ids", "background_unlocked", "card_back_using_ids"})
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(untouched)) << untouched;
    const auto& looks = AnimAvater::AvaterOfflineData::Instance();
    EXPECT_EQ(looks.AvatarUsing[0], 3);
    EXPECT_EQ(looks.AvatarUnlocks, std::vector<int>{3});

    EXPECT_TRUE(ClickPath(storeButton));
    RunFor(1);
    ASSERT_TRUE(FindPath("StorePopups/Store")->activeSelf());
    EXPECT_FALSE(PopupSystem::ShopPopup::IsQuickUpdate());
    EXPECT_EQ(AvatarRowsInUse(), std::vector<std::string>{"Item3"});
    int closed = 0;
    auto token = PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Add([&] { ++closed; });
    EXPECT_TRUE(ClickPath("StorePopups/Store/Window/Close"));
    PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Remove(token);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(FindPath("StorePopups/Store")->activeSelf());

    Restart();
    answer.shop = {{"avatar", {{"unlocked", {3, 5}}, {"using_ids", {5, 501, 502, 503}}}},
                   {"frame", {{"unlocked", {2}}}}};
    backend.AnswerLogin(answer);
    korvel::test::PointBackendAt(backend.url());
    Start();
    ASSERT_TRUE(SettleUntil([] { return QZSDK_::QZSDKController::instance->IsLoginDone(); }, 10));
    Step();
    EXPECT_EQ(engine::PlayerPrefs::GetString("avatar_unlocked", "-"), "3");
    EXPECT_EQ(engine::PlayerPrefs::GetString("avatar_using_ids", "-"), "3_501_502_503");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("frame_unlocked"));
    EXPECT_EQ(looks.AvatarUsing[0], 3);
    EXPECT_EQ(looks.AvatarUnlocks, std::vector<int>{3});
    EXPECT_TRUE(looks.FrameUnlocks.empty());
    EXPECT_TRUE(ClickPath(storeButton));
    RunFor(1);
    EXPECT_EQ(AvatarRowsInUse(), std::vector<std::string>{"Item3"});
    EXPECT_EQ(FindPath("StorePopups/Store/Window/AvatarsPage")->transform()->childCount(),
              AnimAvater::kAnimAvaterCount + scenes::kStorePictureAvatars);
}

// Share hands the invitation to the share sheet and the private-table button opens its panel, each counted.
TEST_F(LobbyScene, ShareSendsTheInvitationAndThePrivateTableButtonOpensItsPanelEachCounted) {
    std::string shared;
    platform::Device::SetClipboardBackend([&](const std::string& text) { shared = text; }, [&] { return shared; });
    Start();
    LOBBY::LobbyController::instance->inviteLink = "https://lumora.example/i/K7";
    LOBBY::LobbyController::instance->ShareRoomLink();
    platform::Device::SetClipboardBackend({}, {});
    EXPECT_EQ(shared, "Hey! Come join me in Lumora. Tap on https://lumora.example/i/K7");
    EXPECT_EQ(Rows("button"), std::vector<std::string>{"button,1,share,native,lobby,,"});

    GameObject* panel = FindPath("Lobby/PrivateTablePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(ClickPath("Lobby/SafeArea/Entries/PrivateButton"));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Rows("button"), (std::vector<std::string>{"button,1,share,native,lobby,,", "button,1,private,,,,"}));

    // The panel's paste button fills the code input from the clipboard; its close button closes and counts.
    platform::Device::SetClipboardText("KQ4R7ST2");
    EXPECT_TRUE(ClickPath("Lobby/PrivateTablePanel/Window/Paste"));
    auto* input = FindPath("Lobby/PrivateTablePanel/Window/CodeInput")->GetComponent<engine::InputField>();
    EXPECT_EQ(input->text(), "KQ4R7ST2");
    EXPECT_TRUE(ClickPath("Lobby/PrivateTablePanel/Window/Close"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Rows("button"), (std::vector<std::string>{"button,1,share,native,lobby,,", "button,1,private,,,,",
                                                        "button,1,paste,,KQ4R7ST2,,", "button,1,exit_private,,,,"}));
}

// The card holder over the lobby takes no tap where no card shows: with a card on screen and another waiting
// hidden, the lobby's button under the holder still opens its panel.
TEST_F(LobbyScene, TheLobbyTakesTapsWhereNoAchievementCardShows) {
    Start();
    auto* cards = LOBBY::InGameNotificationController::Instance();
    ASSERT_NE(cards, nullptr);
    LOBBY::AchievementManager::instance->SetAdsNotif();  // waits hidden behind the next card
    LOBBY::AchievementManager::instance->SetGameNotif();
    RunFor(0.6);
    ASSERT_TRUE(cards->isRunning()) << "a card rests on screen";
    EXPECT_EQ(cards->queued(), 1u) << "the other waits hidden";
    GameObject* panel = FindPath("Lobby/PrivateTablePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(ClickPath("Lobby/SafeArea/Entries/PrivateButton"));
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(LobbyScene, TheLogoAndTheModeAreaMoveOnWideAndNarrowWindows) {
    struct Case {
        int width, height;
        bool logoShown;
        float logoY, modesY;
    };
    // The scene's own places: the logo 200 under the top, the mode area 400 over the bottom.
    const Case cases[] = {{1080, 1920, true, -200, 400},
                          {1000, 1400, false, -200, 400},
                          {1000, 1900, true, -220, 450},
                          {900, 2000, true, -220, 450}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetSize(c.width, c.height);
        Start();
        GameObject* logo = FindPath("Lobby/SafeArea/Logo");
        GameObject* modes = FindPath("Lobby/SafeArea/AllModes");
        ASSERT_TRUE(logo && modes);
        EXPECT_EQ(logo->activeSelf(), c.logoShown);
        EXPECT_FLOAT_EQ(logo->transform()->anchoredPosition().y, c.logoY);
        EXPECT_FLOAT_EQ(logo->transform()->anchoredPosition().x, 0);
        EXPECT_FLOAT_EQ(modes->transform()->anchoredPosition().y, c.modesY);
        EXPECT_FLOAT_EQ(modes->transform()->anchoredPosition().x, 0);
        // A shown logo stays clear of the cards.
        engine::Vector3 logoCorners[4], cardCorners[4];
        logo->transform()->GetWorldCorners(logoCorners);
        FindPath(std::string(kCards) + "ClassicCard")->transform()->GetWorldCorners(cardCorners);
        if (c.logoShown) {
            EXPECT_GE(logoCorners[0].y, cardCorners[1].y);
        }
        Restart();
    }
}

// A card first laid out off screen takes no input and does not shine; only the middle card's button sweeps.
TEST_F(LobbyScene, OnlyTheMiddleCardTakesInputAndShines) {
    Start();
    auto* carousel = FindPath("Lobby/SafeArea/AllModes")->GetComponent<LOBBY::ModeScrollHandler>();
    ASSERT_NE(carousel, nullptr);
    for (int move = 0; move < 5; ++move) {
        SCOPED_TRACE(move);
        for (std::size_t i = 0; i < carousel->AllGameModes.size(); ++i) {
            engine::Transform* card = carousel->AllGameModes[i].get();
            const bool middle = int(i) == carousel->ScrollStartIndex;
            EXPECT_EQ(card->gameObject()->GetComponent<engine::CanvasGroup>()->interactable, middle) << i;
            EXPECT_EQ(card->GetSiblingIndex() == card->parent()->childCount() - 1, middle) << i;
        }
        carousel->LeftSwipe();
        RunFor(0.5);
    }
    // Over one whole period of the shine, the bands of the side cards never leave their rest.
    std::vector<engine::Transform*> sideBands;
    for (std::size_t i = 0; i < carousel->AllGameModes.size(); ++i)
        if (int(i) != carousel->ScrollStartIndex)
            sideBands.push_back(
                carousel->AllGameModes[i]->Find("Play")->GetComponent<LOBBY::ShineEffect>()->band.get());
    for (int frame = 0; frame < 4 * 60; ++frame) {
        Step();
        for (engine::Transform* band : sideBands) ASSERT_FLOAT_EQ(std::abs(band->localPosition().x), 260) << frame;
    }
}

// Nothing moves between the shine's sweeps: the draw list stays as it was, so a window draws nothing anew.
TEST_F(LobbyScene, AStillLobbyRedrawsOnlyWhileTheShineSweeps) {
    Start();
    RunFor(5);  // the start's fades and the first sweeps done
    auto* carousel = FindPath("Lobby/SafeArea/AllModes")->GetComponent<LOBBY::ModeScrollHandler>();
    engine::Transform* band = carousel->AllGameModes[std::size_t(carousel->ScrollStartIndex)]
                                  ->Find("Play")
                                  ->GetComponent<LOBBY::ShineEffect>()
                                  ->band.get();
    auto& ui = engine::Engine::Current().Service<engine::UISystem>();
    int redrawn = 0, redrawnStill = 0;
    float lastX = band->localPosition().x;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        Step();
        const float x = band->localPosition().x;
        redrawn += ui.dirty();
        if (x == lastX) redrawnStill += ui.dirty();
        lastX = x;
    }
    EXPECT_GT(redrawn, 0) << "the sweeps redraw";
    EXPECT_EQ(redrawnStill, 0);
}

}  // namespace

namespace {

// The rating panel asks on the fourth counted day of use; five stars go to the app's store page.
TEST_F(LobbyScene, TheRatingPanelAsksAfterThreeDaysOfUseAndSendsFiveStarsToTheStore) {
    engine::PlayerPrefs::SetString("NewRateUsDay", "01/01/2000");
    engine::PlayerPrefs::SetInt("newRateDayCount", 3);
    korvel::test::ShareRecorder device;
    Start();
    GameObject* panel = FindPath("Lobby/RatePanel");
    ASSERT_NE(panel, nullptr);
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    EXPECT_GT(group->alpha(), 0.9f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("newRateDayCount", -1), 0);
    EXPECT_TRUE(ClickPath("Lobby/RatePanel/Window/Slot4/Star"));
    EXPECT_TRUE(ClickPath("Lobby/RatePanel/Window/Submit"));
    RunFor(0.5);
    EXPECT_EQ(device.opened, (std::vector<std::string>{"https://play.google.com/store/apps/details?id=" +
                                                       platform::Device::PackageName()}));
    EXPECT_LT(group->alpha(), 0.1f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("newstarcount", 0), 4);
    EXPECT_EQ(Rows("button").back(), "button,1,rating,,4 star,,");
}

}  // namespace

namespace {

constexpr const char* kTopBar = "Lobby/SafeArea/TopBar/";

// The name shows shortened past 6 characters; a save takes 4 to 10 characters after trimming, counted as
// characters, and the panel closes after any attempt.
TEST_F(LobbyScene, TheTopBarShortensTheNameAndSavesOnlyNamesWithinTheBounds) {
    Start();
    auto* top = LobbyTop::LobbyTopManager::Get();
    ASSERT_NE(top, nullptr);
    struct Shown {
        const char* name;
        const char* shown;
    };
    for (const Shown c :
         {Shown{"Katarina", "Katari..."}, Shown{"Marcus", "Marcus"}, Shown{"J\xC3\xBCrgens", "J\xC3\xBCrgen..."}}) {
        VerdoCache::SetUsername(c.name);
        top->SetUsername();
        EXPECT_EQ(Label(std::string(kTopBar) + "ProfileSlot/Name"), c.shown);
    }
    struct Save {
        const char* typed;
        const char* kept;  // the cached name after the save
        bool refused;
    };
    VerdoCache::SetUsername("Marcus");
    const std::string ae = "\xC3\x86";  // one character, two bytes
    const std::string tenWide = ae + ae + ae + ae + ae + ae + ae + ae + ae + ae;
    for (const Save c : {Save{"  Bob  ", "Marcus", true}, Save{"Bartholomew", "Marcus", true},
                         Save{"  Nadia ", "Nadia", false}, Save{tenWide.c_str(), tenWide.c_str(), false}}) {
        SCOPED_TRACE(c.typed);
        Korvel::ToastNotification::instance->m_Text->SetText("");
        ASSERT_TRUE(ClickPath(std::string(kTopBar) + "ProfileSlot/EditName"));
        GameObject* panel = FindPath("Lobby/NameEditPanel");
        ASSERT_TRUE(panel->activeSelf());
        top->inputTxt->SetText(c.typed);
        ASSERT_TRUE(ClickPath("Lobby/NameEditPanel/Window/Update"));
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(VerdoCache::Username(), c.kept);
        EXPECT_EQ(top->inputTxt->text(), "");
        EXPECT_EQ(Korvel::ToastNotification::instance->m_Text->text(),
                  c.refused ? "Name Should Be 4 to 10 Characters." : "");
    }
}

// Avatar 3 without a frame shows the animated character alone; picture avatar 502 in frame 4 hides the default
// frame; the store's closing refreshes the bar.
TEST_F(LobbyScene, TheTopBarShowsTheAnimatedOrPictureAvatarInItsFrameAndRefreshesWhenTheStoreCloses) {
    Start();
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    const std::string avatar = std::string(kTopBar) + "ProfileSlot/Avatar/";
    looks.AvatarUsing = {3, 1, 2, 4};
    looks.FrameUsing = {-1, -1, -1, -1};
    PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Raise();
    EXPECT_FALSE(FindPath(avatar + "OldAvatar")->activeSelf());
    EXPECT_TRUE(FindPath(avatar + "NewAvatar/Character")->activeSelf());
    EXPECT_EQ(static_cast<int>(LobbyTop::LobbyTopManager::Get()->newAvatar->GetName()), 3);
    EXPECT_FALSE(FindPath(avatar + "NewAvatar/FrameTop")->activeSelf());
    EXPECT_FALSE(FindPath(avatar + "NewAvatar/FrameBottom")->activeSelf());

    looks.AvatarUsing = {502, 1, 2, 4};
    looks.FrameUsing = {4, -1, -1, -1};
    PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Raise();
    EXPECT_TRUE(FindPath(avatar + "OldAvatar")->activeSelf());
    EXPECT_FALSE(FindPath(avatar + "NewAvatar/Character")->activeSelf());
    EXPECT_FALSE(FindPath(avatar + "OldAvatar/DefaultFrame")->activeSelf());
    EXPECT_TRUE(FindPath(avatar + "OldAvatar/NewFrame")->activeSelf());
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(FindPath(avatar + "OldAvatar/Picture")->GetComponent<engine::Image>()->sprite,
              *catalogue->GetSpriteAvatarByIndex(2));
    EXPECT_EQ(FindPath(avatar + "OldAvatar/NewFrame")->GetComponent<engine::Image>()->sprite,
              *catalogue->GetFrameByIndex(4));
}

// A frame the catalogue lacks leaves the animated avatar's frame layers as they were, hidden or showing the last
// frame; an id below 500 that names no character leaves the whole bar as it was.
TEST_F(LobbyScene, AFrameOrAnAvatarTheCatalogueLacksLeavesTheTopBarAsItWas) {
    Start();
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    const std::string avatar = std::string(kTopBar) + "ProfileSlot/Avatar/";
    const auto* catalogue = ShopItem::ShopSpriteRef::Get();
    ASSERT_NE(catalogue, nullptr);
    const int missingFrame = static_cast<int>(catalogue->allFrames.size());
    const auto frameLayers = [&](bool shown) {
        for (const char* layer : {"NewAvatar/FrameTop", "NewAvatar/FrameBottom"})
            EXPECT_EQ(FindPath(avatar + layer)->activeSelf(), shown) << layer;
    };
    const auto refresh = [&](int avatarId, int frameId) {
        looks.AvatarUsing = {avatarId, 1, 2, 4};
        looks.FrameUsing = {frameId, -1, -1, -1};
        PopupUIHelper::LobbyStoreBtn::StoreCloseCallback.Raise();
    };

    refresh(3, -1);
    refresh(5, missingFrame);
    EXPECT_EQ(static_cast<int>(LobbyTop::LobbyTopManager::Get()->newAvatar->GetName()), 5);
    frameLayers(false);

    refresh(3, 4);
    refresh(3, missingFrame);
    frameLayers(true);
    EXPECT_EQ(FindPath(avatar + "NewAvatar/FrameTop")->GetComponent<engine::Image>()->sprite,
              *catalogue->GetFrameByIndex(4));

    refresh(502, 4);
    for (const int unknown : {AnimAvater::kAnimAvaterCount, 499}) {
        refresh(unknown, -1);
        EXPECT_TRUE(FindPath(avatar + "OldAvatar")->activeSelf()) << unknown;
        EXPECT_FALSE(FindPath(avatar + "NewAvatar/Character")->activeSelf()) << unknown;
        EXPECT_TRUE(FindPath(avatar + "OldAvatar/NewFrame")->activeSelf()) << unknown;
    }
}

// The first shop data load while the network is reachable offers the name panel; a later run never does.
TEST_F(LobbyScene, TheFirstRunNamePanelOpensOnceAcrossTwoRuns) {
    engine::PlayerPrefs::DeleteKey("Show_Edit_Name_Popup");
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        Start();
        EXPECT_FALSE(FindPath("Lobby/NameEditPanel")->activeSelf());
        PopupSystem::ShopOrbekServer::Get()->DataLodded.Raise();
        EXPECT_EQ(FindPath("Lobby/NameEditPanel")->activeSelf(), first);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("isLobbyDataLoaded"), 1);
        Restart();
    }
    platform::Device::SetReachabilityForTests(std::nullopt);
}

using korvel::test::kSiblingAppUrl;

// The lobby with the links and the promoted app as settings, the backend unanswered; every share sheet and every
// opened address recorded.
class LobbyFeatures : public LobbyScene {
protected:
    void SetUp() override {
        LobbyScene::SetUp();
        QZ::ConfigFile::ResetForTests();
        QZ::ConfigFile::SetOverrideText(
            korvel::test::ShareLinkSettings({{"QZ_Orbek", {{"CurrentServerDetails", backend.droppingUrl()}}},
                                             {"Korvel", {{"PromotedApps", "org.korvel.tessil"}}}}));
        platform::vendors::StoreStandIn::Shared().Reset();
        platform::vendors::AnalyticsStandIn::Shared().Reset();
    }
    void TearDown() override {
        LobbyScene::TearDown();
        QZ::ConfigFile::ResetForTests();
    }
    // Both halves of a tap on `path`, queued for the same frame, `times` over; then that one frame.
    void TapInOneFrame(const std::string& path, int times) {
        GameObject* target = FindPath(path);
        ASSERT_TRUE(target && target->activeInHierarchy()) << path;
        const engine::Vector2 at = korvel::test::WindowCentre(target);
        for (int i = 0; i < times; ++i) {
            engine::Input::InjectPointer(engine::PointerAction::Down, at);
            engine::Input::InjectPointer(engine::PointerAction::Up, at);
        }
        Step();
    }

    korvel::test::ShareRecorder device;
};

// Two taps on share within one frame are both counted and logged and open one share sheet with the app's store
// page; the fan-group button opens the group's page, the sibling-app button that game's store page.
TEST_F(LobbyFeatures, TheShareFanGroupAndSiblingAppButtonsShareAndOpenTheirPages) {
    Start();
    const std::string column = "Lobby/SafeArea/ShareButtons/";
    TapInOneFrame(column + "ShareAppButton", 2);
    RunFor(3);  // analytics is ready two seconds after the hub starts
    const std::string ownPage = "https://play.google.com/store/apps/details?id=" + platform::Device::PackageName();
    EXPECT_EQ(device.Lines(), std::vector<std::string>{"Korvel|" + ownPage + "|"});
    EXPECT_EQ(Rows("button"), (std::vector<std::string>{"button,1,share,,,,", "button,1,share,,,,"}));
    int logged = 0;
    for (const auto& event : platform::vendors::AnalyticsStandIn::Shared().events())
        logged += event.name == "lobby_share_btn_clicked";
    EXPECT_EQ(logged, 2);
    EXPECT_TRUE(device.opened.empty());

    EXPECT_TRUE(ClickPath(column + "FanGroupButton"));
    EXPECT_TRUE(ClickPath(column + "SiblingAppButton"));
    EXPECT_EQ(device.opened, (std::vector<std::string>{"https://fans.korvel.example/group", kSiblingAppUrl}));
    EXPECT_EQ(platform::vendors::StoreStandIn::Shared().opened(), std::vector<std::string>{"org.korvel.tessil"});
    const std::vector<std::string> rows = Rows("button");
    EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.end()),
              (std::vector<std::string>{"button,1,facebookbtn,,,,", "button,1,tessilbtn,,,,"}));
    EXPECT_EQ(device.shares.size(), 1u);
}

// The gear opens the lobby's settings screen; its rate button opens the app's store page, its update button stays
// off, and an offer that arrives while the lobby is up fills the promotion row, whose button opens the popup and
// the popup's link button the promoted app's store page.
TEST_F(LobbyFeatures, TheSettingsScreenOpensFromTheGearWithItsRateButtonAndThePromotion) {
    korvel::test::TestCertificate certificate;
    korvel::test::TestHttpServer pictures{&certificate};
    const auto png = platform::EncodePng({2, 2, std::vector<std::uint8_t>(16, 200)});
    pictures.Reply("GET", "/promo.png", 200, std::string(png.Value().begin(), png.Value().end()), "image/png");
    Start();
    GameObject* panel = FindPath("Lobby/LobbySettings/SettingsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(FindPath("Lobby/LobbySettings/SettingsPanel/Menu/Promo")->activeSelf()) << "no offer yet";
    EXPECT_TRUE(ClickPath("Lobby/SafeArea/SettingsButton"));
    RunFor(0.5);
    ASSERT_TRUE(panel->activeSelf());
    const std::string menu = "Lobby/LobbySettings/SettingsPanel/Menu/";
    for (const char* tableOnly : {"MainMenuButton", "RestartButton", "RulesButton"})
        EXPECT_FALSE(FindPath(menu + tableOnly)->activeSelf()) << tableOnly << " belongs to the tables' panel";
    EXPECT_FALSE(FindPath(menu + "UpdateButton")->GetComponent<engine::Button>()->interactable());
    EXPECT_TRUE(ClickPath(menu + "UpdateButton"));
    EXPECT_TRUE(ClickPath(menu + "RateButton"));
    const std::string ownPage = "https://play.google.com/store/apps/details?id=" + platform::Device::PackageName();
    EXPECT_EQ(device.opened, std::vector<std::string>{ownPage});
    EXPECT_TRUE(ClickPath(menu + "PrivacyButton"));
    RunFor(0.5);
    EXPECT_FALSE(panel->activeSelf()) << "the privacy policy closes the screen";
    EXPECT_EQ(device.opened.size(), 2u);
    const std::vector<std::string> rows = Rows("button");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "button,1,privacy_policy,,,,"), 1) << "counted once";

    auto* hub = StandaloneFeatures::SAFManager::instance.get();
    ASSERT_TRUE(hub && hub->CrosspromoManager);
    hub->caFile = certificate.certFile();
    hub->CrosspromoManager->SetCrossPromotion(
        StandaloneFeatures::CrossPromoInfo{"Tessil", "Play Tessil", pictures.url("/promo.png"), kSiblingAppUrl, 4});
    ASSERT_TRUE(SettleUntil([&] { return !hub->CrosspromoManager->loadingPicture(); }, 10));
    Step();
    EXPECT_TRUE(ClickPath("Lobby/SafeArea/SettingsButton"));
    RunFor(0.5);
    ASSERT_TRUE(FindPath(menu + "Promo")->activeSelf());
    EXPECT_EQ(Label(menu + "Promo/Title"), "Tessil");
    EXPECT_EQ(Label(menu + "Promo/Message"), "Play Tessil");
    EXPECT_TRUE(ClickPath(menu + "Promo/PromoButton"));
    GameObject* popup = FindPath("Lobby/PromoPopup");
    ASSERT_TRUE(popup->activeSelf());
    EXPECT_EQ(Label("Lobby/PromoPopup/Window/Message"), "Play Tessil");
    EXPECT_TRUE(ClickPath("Lobby/PromoPopup/Window/Link"));
    EXPECT_EQ(device.opened.back(), kSiblingAppUrl);
    EXPECT_TRUE(popup->activeSelf()) << "the popup stays open";
    EXPECT_TRUE(ClickPath("Lobby/PromoPopup/Window/Cancel"));
    EXPECT_FALSE(popup->activeSelf());
}

}  // namespace

namespace {

constexpr const char* kProfile = "StorePopups/PlayerProfile/Window/";
constexpr const char* kRename = "StorePopups/EditProfile/Window/";

// The lobby with the network reachable; a test that needs the backend's login answers it with LogIn.
class ProfilePopup : public LobbyScene {
protected:
    void SetUp() override {
        LobbyScene::SetUp();
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void TearDown() override {
        platform::Device::SetReachabilityForTests(std::nullopt);
        LobbyScene::TearDown();
    }
    void LogIn(const korvel::test::LoginAnswer& answer) {
        backend.AnswerLogin(answer);
        korvel::test::PointBackendAt(backend.url());
        Start();
        ASSERT_TRUE(SettleUntil([] { return QZSDK_::QZSDKController::instance->IsLoginDone(); }, 10));
        Step();
    }
    // A tap on the top bar's avatar, and the popup's show animation.
    void OpenProfile() {
        ASSERT_TRUE(ClickPath(std::string(kTopBar) + "ProfileSlot/Avatar"));
        RunFor(0.5);
    }
    void Tap(const std::string& path) {
        ASSERT_TRUE(ClickPath(path)) << path;
        RunFor(0.5);
    }
    static bool Shown(const std::string& path) {
        GameObject* go = FindPath(path);
        return go && go->activeInHierarchy();
    }
    // The payloads of the game method `method` the backend received, as "key value".
    std::vector<std::string> Sent(const std::string& method) const {
        std::vector<std::string> sent;
        for (const auto& call : backend.Calls("/methodCall"))
            if (call.body.value("method", "") == method)
                sent.push_back(call.body["payload"]["profileDataKey"].get<std::string>() + " " +
                               call.body["payload"]["profileDataValue"].dump());
        return sent;
    }
    static std::string Toast() { return Korvel::ToastNotification::instance->m_Text->text(); }
};

// The profile tab shows the cached name, the player id (copied with a toast), the player's looks and the last five
// results: the backend's copy when it has five parts, which then replaces the device's record, else the device's.
TEST_F(ProfilePopup, TheProfileTabShowsTheNameIdLooksAndTheLastFiveResults) {
    struct Case {
        const char* backendCopy;
        const char* shown;  // the five result texts, joined by "/"
    };
    for (const Case c : {Case{"Win/Lost/Drop/..../....", "Win/Lost/Drop/..../...."},
                         Case{"Win/Lost/Win/Win", "Lost/..../..../..../...."}}) {
        SCOPED_TRACE(c.backendCopy);
        engine::PlayerPrefs::SetString("_last_five_match", "Lost/..../..../..../....");
        korvel::test::LoginAnswer answer;
        answer.pid = "P-77";
        answer.username = "Marta";
        answer.profileData = {{"last_five_match", c.backendCopy}};
        LogIn(answer);
        auto& looks = AnimAvater::AvaterOfflineData::Instance();
        looks.AvatarUsing = {502, 1, 2, 3};
        looks.FrameUsing = {4, -1, -1, -1};
        OpenProfile();
        ASSERT_TRUE(Shown("StorePopups/PlayerProfile"));
        const std::string view = std::string(kProfile) + "ProfileView/";
        EXPECT_EQ(Label(view + "Name"), "Marta");
        EXPECT_EQ(Label(view + "Id/Pid"), "P-77");
        EXPECT_TRUE(Shown(std::string(kProfile) + "ProfileOn"));
        EXPECT_FALSE(Shown(std::string(kProfile) + "ProfileOff"));
        EXPECT_TRUE(Shown(std::string(kProfile) + "StatisticsOff"));
        EXPECT_FALSE(Shown(std::string(kProfile) + "StatisticsView"));
        const auto* catalogue = ShopItem::ShopSpriteRef::Get();
        EXPECT_TRUE(Shown(view + "Avatar/OldAvatar"));
        EXPECT_FALSE(Shown(view + "Avatar/NewAvatar"));
        EXPECT_FALSE(Shown(view + "Avatar/OldAvatar/DefaultFrame"));
        EXPECT_EQ(FindPath(view + "Avatar/OldAvatar/Picture")->GetComponent<engine::Image>()->sprite,
                  *catalogue->GetSpriteAvatarByIndex(2));
        EXPECT_EQ(FindPath(view + "Avatar/OldAvatar/NewFrame")->GetComponent<engine::Image>()->sprite,
                  *catalogue->GetFrameByIndex(4));
        std::string shown;
        for (int i = 0; i < 5; ++i) shown += (i ? "/" : "") + Label(view + "Result" + std::to_string(i) + "/Text");
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(FindPath(view + "Result0/Star")->GetComponent<engine::Image>()->sprite,
                  std::string(c.shown).rfind("Win", 0) == 0 ? "star" : "icon/close");
        EXPECT_EQ(engine::PlayerPrefs::GetString("_last_five_match"), c.shown);

        Tap(view + "Id/Copy");
        EXPECT_EQ(platform::Device::GetClipboardText(), "P-77");
        EXPECT_EQ(Toast(), "Copied \nP-77");
        // Closing refreshes the top bar's looks.
        looks.AvatarUsing = {501, 1, 2, 3};
        Tap(std::string(kProfile) + "Close");
        EXPECT_FALSE(Shown("StorePopups/PlayerProfile"));
        EXPECT_EQ(FindPath(std::string(kTopBar) + "ProfileSlot/Avatar/OldAvatar/Picture")
                      ->GetComponent<engine::Image>()
                      ->sprite,
                  *catalogue->GetSpriteAvatarByIndex(1));
        Restart();
    }
}

// Without network the avatar's tap opens nothing and toasts; without the login the name's tap toasts too.
TEST_F(ProfilePopup, WithoutNetworkOrLoginNeitherPopupOpens) {
    Start();
    ASSERT_TRUE(ClickPath(std::string(kTopBar) + "ProfileSlot/NameButton"));
    EXPECT_EQ(Toast(), "Check your internet connection and try again");
    EXPECT_FALSE(Shown("StorePopups/EditProfile"));
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    Korvel::ToastNotification::instance->m_Text->SetText("");
    OpenProfile();
    EXPECT_FALSE(Shown("StorePopups/PlayerProfile"));
    EXPECT_EQ(Toast(), "Check your internet connection and try again");
}

// The statistics texts for a table of counters, zero games among them; the longest-game counter is raised only by
// what the device counted beyond the backend's.
TEST_F(ProfilePopup, TheStatisticsTabShowsTheCountersAndRaisesTheLongestGameOnlyWhenTheDeviceCountedMore) {
    struct Case {
        const char* name;
        platform::json::Tree profile;
        int storedMinutes;  // the device counts one more at start
        const char* started;
        const char* percentage;
        const char* average;
        const char* style;
        const char* time;
        std::vector<std::string> raised;
        float previous = 18.3f;  // the play style value an earlier opening left
    };
    const Case cases[] = {
        {"no games",
         platform::json::Tree::object(),
         0,
         "0",
         "0",
         "0",
         "General",
         "1 Min",
         {"profile_data/max_game_time 1"}},
        {"seven of nine",
         {{"total_match_start", 12},
          {"total_match_end", 9},
          {"total_win", 7},
          {"max_game_time", 40},
          {"win_full_board", 2},
          {"win_single_hand", 1},
          {"win_double", 3},
          {"win_redouble", 4},
          {"win_total_hand", 30}},
         54,
         "12",
         "77%",
         "0",
         "General",
         "55 Min",
         {"profile_data/max_game_time 15"}},
        {"wins without finished matches",
         {{"total_match_end", 0}, {"total_win", 3}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "0",
         "General",
         "5 Min",
         {}},
        {"no win",
         {{"total_match_end", 4}, {"total_win", 0}, {"max_game_time", 40}},
         29,
         "0",
         "0",
         "0",
         "General",
         "40 Min",
         {}},
        {"average at the upper bound",
         {{"count_bid_call", 4}, {"total_bid", 74}, {"max_game_time", 5}},
         4,
         "0",
         "0",
         "18",
         "General",
         "5 Min",
         {}},
        {"defensive",
         {{"count_bid_call", 4}, {"total_bid", 71}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "17",
         "Defensive",
         "5 Min",
         {}},
        {"aggressive",
         {{"count_bid_call", 4}, {"total_bid", 75}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "18",
         "Aggressive",
         "5 Min",
         {}},
        {"exactly eighteen",
         {{"count_bid_call", 4}, {"total_bid", 72}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "18",
         "General",
         "5 Min",
         {}},
        {"just below eighteen",
         {{"count_bid_call", 100}, {"total_bid", 1799}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "17",
         "Defensive",
         "5 Min",
         {}},
        {"just above the upper bound",
         {{"count_bid_call", 100}, {"total_bid", 1851}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "18",
         "Aggressive",
         "5 Min",
         {}},
        {"three bids keep the style",
         {{"count_bid_call", 3}, {"total_bid", 45}, {"max_game_time", 5}},
         0,
         "0",
         "0",
         "15",
         "Defensive",
         "5 Min",
         {},
         17.75f},
    };
    const std::string view = std::string(kProfile) + "StatisticsView/";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::SetInt("_total_game_time", c.storedMinutes);
        korvel::test::LoginAnswer answer;
        answer.profileData = c.profile;
        LogIn(answer);
        const std::size_t before = Sent("updateDataCount").size();
        const auto raised = [&] {
            const auto sent = Sent("updateDataCount");
            return std::vector<std::string>(sent.begin() + static_cast<std::ptrdiff_t>(before), sent.end());
        };
        auto* statistics = FindPath(std::string(kProfile) + "StatisticsView");
        ASSERT_NE(statistics, nullptr);
        statistics->GetComponent<Profile::PlayerInfoStatistics>()->behavior = c.previous;
        OpenProfile();
        Tap(std::string(kProfile) + "StatisticsOff");
        EXPECT_TRUE(Shown(std::string(kProfile) + "StatisticsView"));
        EXPECT_FALSE(Shown(std::string(kProfile) + "ProfileView"));
        EXPECT_EQ(Label(view + "GameStart/Value"), c.started);
        EXPECT_EQ(Label(view + "WinPercentage/Value"), c.percentage);
        EXPECT_EQ(Label(view + "AverageBid/Value"), c.average);
        for (const char* style : {"General", "Aggressive", "Defensive"})
            EXPECT_EQ(Shown(view + style), std::string(style) == c.style) << style;
        EXPECT_EQ(Label(view + "HighestGameTime/Value"), c.time);
        std::string wins;  // each kind of win, "0" where the counter is absent
        for (const char* kind :
             {"GameComplete", "FullBoardWin", "SingleHandWin", "DoubleWin", "RedoubleWin", "TotalHandWin"})
            wins += Label(view + kind + "/Value") + " ";
        if (std::string(c.name) == "seven of nine") {
            EXPECT_EQ(wins, "9 2 1 3 4 30 ");
        } else if (std::string(c.name) == "no games") {
            EXPECT_EQ(wins, "0 0 0 0 0 0 ");
        }
        ASSERT_TRUE(SettleUntil([&] { return raised().size() >= c.raised.size(); }, 5));
        RunFor(0.5);
        EXPECT_EQ(raised(), c.raised);
        const auto rows = Rows("button");
        EXPECT_NE(std::find(rows.begin(), rows.end(), "button,1,profile_statistics,,,,"), rows.end());
        Restart();
    }
}

// Opening the tab again before the backend has taken the raise sends no second one.
TEST_F(ProfilePopup, AnUnansweredLongestGameRaiseIsNotSentTwice) {
    engine::PlayerPrefs::SetInt("_total_game_time", 54);
    korvel::test::LoginAnswer answer;
    answer.profileData = {{"max_game_time", 40}};
    LogIn(answer);
    OpenProfile();
    backend.Hold("/methodCall");
    Tap(std::string(kProfile) + "StatisticsOff");
    Tap(std::string(kProfile) + "ProfileOff");
    Tap(std::string(kProfile) + "StatisticsOff");
    EXPECT_EQ(Label(std::string(kProfile) + "StatisticsView/HighestGameTime/Value"), "55 Min");
    backend.Release();
    ASSERT_TRUE(SettleUntil([&] { return !Sent("updateDataCount").empty(); }, 5));
    RunFor(1);
    EXPECT_EQ(Sent("updateDataCount"), std::vector<std::string>{"profile_data/max_game_time 15"});
}

// Two owned avatars and four owned frames, each ascending, fill two rows of three with the store's own rows, which
// load their pictures; opening the tab again builds the rows afresh.
TEST_F(ProfilePopup, TheCollectablesTabListsTheOwnedAvatarsThenFramesInRowsOfThree) {
    Start();
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    looks.AvatarUnlocks = {502, 3};
    looks.FrameUnlocks = {7, 1, 4, 0};
    const std::string content = std::string(kProfile) + "CollectablesView/List/Viewport/Content";
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        OpenProfile();
        Tap(std::string(kProfile) + "CollectablesOff");
        std::vector<std::string> rows;
        for (engine::Transform* row : FindPath(content)->transform()->children()) {
            std::string items;
            for (engine::Transform* slot : row->children()) {
                for (auto* avatar : slot->gameObject()->GetComponentsInChildren<ShopItem::ShopProfileItem>()) {
                    const bool animated = avatar->avaterType == ShopItem::ShopAvaterType::AnimAvater;
                    items += animated ? "a" + std::to_string(static_cast<int>(avatar->GetAnimAvatar()->GetName()))
                                      : "p" + std::to_string(avatar->GetSpriteAvatar()->GetIndex());
                    items += " ";
                }
                for (auto* frame : slot->gameObject()->GetComponentsInChildren<ShopItem::ShopFrameItem>()) {
                    items += "f" + std::to_string(frame->frameIndex) + " ";
                    EXPECT_EQ(frame->frame->sprite,
                              *ShopItem::ShopSpriteRef::Get()->GetFrameByIndex(frame->frameIndex));
                }
            }
            rows.push_back(items);
        }
        EXPECT_EQ(rows, (std::vector<std::string>{"a3 p502 f0 ", "f1 f4 f7 "}));
        Tap(std::string(kProfile) + "Close");
    }
}

// The rename popup, from the top bar's name or the profile tab's edit button, saves a trimmed name of 4 to 10
// characters (a UTF-8 name whole) to the backend, the identity cache and the bar, and refuses others with a toast.
TEST_F(ProfilePopup, TheRenamePopupSavesNamesWithinTheBoundsAndRefusesOthers) {
    korvel::test::LoginAnswer answer;
    answer.username = "Marta";
    LogIn(answer);
    // An animated character shows between both frame layers.
    auto& looks = AnimAvater::AvaterOfflineData::Instance();
    looks.AvatarUsing = {3, 1, 2, 4};
    looks.FrameUsing = {6, -1, -1, -1};
    Tap(std::string(kTopBar) + "ProfileSlot/NameButton");
    EXPECT_FALSE(Shown(std::string(kRename) + "Avatar/OldAvatar"));
    EXPECT_EQ(FindPath(std::string(kRename) + "Avatar/NewAvatar/Character")
                  ->GetComponent<AnimAvater::AnimAvaterScript>()
                  ->GetName(),
              AnimAvater::AnimAvaters::Dalia);
    for (const char* layer : {"FrameTop", "FrameBottom"}) {
        ASSERT_TRUE(Shown(std::string(kRename) + "Avatar/NewAvatar/" + layer));
        EXPECT_EQ(FindPath(std::string(kRename) + "Avatar/NewAvatar/" + layer)->GetComponent<engine::Image>()->sprite,
                  *ShopItem::ShopSpriteRef::Get()->GetFrameByIndex(6));
    }
    Tap(std::string(kRename) + "Close");
    struct Case {
        const char* typed;
        const char* saved;  // "" when refused
    };
    const std::string utf8 = "Zo\xC3\xAB \xC5\x81ukasz";  // 10 characters, 12 bytes
    for (const Case c :
         {Case{"  Bob  ", ""}, Case{"Bartholomew", ""}, Case{"  Abcd  ", "Abcd"}, Case{utf8.c_str(), utf8.c_str()}}) {
        SCOPED_TRACE(c.typed);
        const std::string before = VerdoCache::Username();
        const std::size_t sent = Sent("updateStrData").size();
        Korvel::ToastNotification::instance->m_Text->SetText("");
        Tap(std::string(kTopBar) + "ProfileSlot/NameButton");
        ASSERT_TRUE(Shown("StorePopups/EditProfile"));
        auto* input = FindPath(std::string(kRename) + "NameInput")->GetComponent<engine::InputField>();
        EXPECT_EQ(input->text(), before);
        input->SetText(c.typed);
        Tap(std::string(kRename) + "Update");
        const bool refused = std::string(c.saved).empty();
        EXPECT_EQ(Shown("StorePopups/EditProfile"), refused);
        EXPECT_EQ(Toast(), refused ? "Name Should Be 4 to 10 Characters." : "");
        EXPECT_EQ(VerdoCache::Username(), refused ? before : c.saved);
        if (refused) {
            Tap(std::string(kRename) + "Close");
            continue;
        }
        ASSERT_TRUE(SettleUntil([&] { return Sent("updateStrData").size() > sent; }, 5));
        EXPECT_EQ(Sent("updateStrData").back(), "username \"" + std::string(c.saved) + "\"");
        EXPECT_EQ(engine::PlayerPrefs::GetString("username"), c.saved);
        const auto rows = Rows("button");
        EXPECT_NE(std::find(rows.begin(), rows.end(), "button,1,edit_update," + before + "," + c.saved + ",,"),
                  rows.end());
    }
    EXPECT_EQ(Sent("updateStrData").size(), 2u);
    EXPECT_EQ(Label(std::string(kTopBar) + "ProfileSlot/Name"), "Zo\xC3\xAB \xC5\x81u...");

    // The profile tab's edit button closes the profile and opens the rename popup.
    OpenProfile();
    Tap(std::string(kProfile) + "ProfileView/Edit");
    EXPECT_FALSE(Shown("StorePopups/PlayerProfile"));
    EXPECT_TRUE(Shown("StorePopups/EditProfile"));
    const auto rows = Rows("button");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "button,1,edit_profile_name,profile,,,"), rows.end());
    EXPECT_NE(QZ::StatsController::GetInstance()->GetPendingImmediateRows().find("button,1,edit_profile_name,lobby,"),
              std::string::npos)
        << "the top bar's row goes at once";
}

}  // namespace
