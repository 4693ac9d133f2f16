/*
 * Runs the daily bonus together with a real wallet, from the login data to the collected reward
 * and the countdown to the next one. The popup is a fake that records each call and keeps the
 * callbacks it was given, so a test presses its buttons by calling them. Login feeds both
 * controllers in the order the app does, and simulated time moves the countdown. The services the
 * controller calls are static and are set and cleared around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/util/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/economy/DailyBonusController.h"
#include "lobby/economy/EconomyController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using LOBBY::DailyBonusController;
using LOBBY::EconomyController;
using platform::json::Tree;

namespace {

/// The daily-bonus popup, writing down what the manager shows in it.
struct FakeBonusPopup : LOBBY::IDailyBonusPopup {
    void Init(std::function<void()> c, std::function<void()> x, std::int64_t reward, bool showCollect) override {
        open = true;
        collect = std::move(c);
        close = std::move(x);
        // The reward and the mode share one string, such as "100 collect" or "0 timer", so that a
        // single comparison covers both.
        shown.push_back(std::to_string(reward) + (showCollect ? " collect" : " timer"));
    }
    void SwitchToTimerPanel() override { shown.push_back("timer panel"); }
    void UpdateTimer(const std::string& time) override { timer.push_back(time); }
    void Hide() override { open = false; }
    bool open = false;
    std::vector<std::string> shown, timer;
    std::function<void()> collect, close;
};

// Connects the bonus controller to the fake popup, to a lobby flag the tests flip and to a list of
// the switch values applied to the lobby.
class DailyBonusControllerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        wallet = engine::GameObject::Create("Economy")->AddComponent<EconomyController>();
        bonus = engine::GameObject::Create("DailyBonus")->AddComponent<DailyBonusController>();
        auto& s = DailyBonusController::services;
        s.dailyBonusPopup = [this] { return &popup; };
        s.lobbyOnScreen = [this] { return lobby; };
        s.enableLobbyDailyBonus = [this](bool on) { switches.push_back(on); };
    }
    void TearDown() override {
        EngineFixture::TearDown();
        // The services are static and their lambdas capture this fixture. Left in place, they
        // would call into a destroyed object during the next test.
        DailyBonusController::services = {};
        QZ::StatsController::clearInstance();
    }
    /// The login's order: the bonus, its switch, then the wallet less a reward still to collect.
    void Login(std::int64_t reward, bool show, std::int64_t coins, std::int64_t lastRewardAgoMs = 3600000) {
        // Times are in milliseconds, so the default of 3600000 places the last reward one hour
        // back.
        const Tree data = {{"lastRewardTime", Korvel::Utils::GetTime() - lastRewardAgoMs}, {"reward", reward}};
        const std::int64_t held = bonus->SetDailyBonusData(data, show);
        bonus->EnableDB(true);
        // A reward still to collect is taken off the opening balance: 1100 coins with 100 held
        // gives 1000. The wallet comes last because it needs the amount returned by
        // SetDailyBonusData.
        wallet->SetEconomyData("A", Tree::parse(R"({"A":100})"), true, coins - (show ? held : 0));
    }

    EconomyController* wallet = nullptr;
    DailyBonusController* bonus = nullptr;
    FakeBonusPopup popup;
    bool lobby = true;
    std::vector<bool> switches;
};

TEST_F(DailyBonusControllerTest, ADueBonusIsHeldBackCollectedOnceAndFollowedByTheCountdown) {
    Login(100, true, 1100);
    EXPECT_EQ(wallet->GetCoins(), 1000);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "1000");
    ASSERT_TRUE(popup.open);
    EXPECT_EQ(popup.shown, std::vector<std::string>{"100 collect"});
    EXPECT_FALSE(bonus->CountdownRunning()) << "the collect popup has no countdown";
    // Collecting pays the held 100 back into the wallet, 1000 to 1100, and turns the same popup
    // over to the countdown.
    popup.collect();
    EXPECT_EQ(wallet->GetCoins(), 1100);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "1100");
    EXPECT_FALSE(bonus->Data()->ShowDailyBonus());
    EXPECT_EQ(popup.shown.back(), "timer panel");
    EXPECT_TRUE(bonus->CountdownRunning());
    popup.close();
    EXPECT_FALSE(popup.open);
    EXPECT_FALSE(bonus->CountdownRunning());

    // The lobby's button opens the countdown without the collect button: two openings, one countdown.
    bonus->ShowDailyBonusPopup(false);
    bonus->ShowDailyBonusPopup(false);
    EXPECT_EQ(popup.shown.back(), "timer panel");
    // Each opening adds two entries, "100 timer" and then "timer panel", so the opening itself is
    // the one before last.
    EXPECT_EQ(popup.shown[popup.shown.size() - 2], "100 timer");
    popup.timer.clear();
    RunFor(3.05);
    // Two countdowns running side by side would have given six updates here.
    EXPECT_EQ(popup.timer.size(), 3u) << "one step a second";
    popup.collect = nullptr;
    EXPECT_EQ(wallet->GetCoins(), 1100);
}

TEST_F(DailyBonusControllerTest, TheCountdownShowsMinusOneSecondAndClosesSixtyOneSecondsAfterOpening) {
    // Half a second to spare, so that the wall time passing during the test does not truncate 60 s to 59.
    Login(100, false, 500, (23 * 3600 + 59 * 60) * 1000 - 500);
    EXPECT_EQ(wallet->GetCoins(), 500) << "a bonus not due leaves the login's coins";
    EXPECT_FALSE(popup.open);
    bonus->ShowDailyBonusPopup(false);
    ASSERT_FALSE(popup.timer.empty());
    // The first update comes on opening and takes a second off before showing, so 60 appears as
    // 59.
    EXPECT_EQ(popup.timer.front(), "59s");
    // The opening update plus 59 ticks make 60 entries, from 59s down to 0s. The extra 0.05 s
    // keeps the last tick clear of the boundary.
    RunFor(59.05);
    EXPECT_EQ(popup.timer.back(), "0s");
    EXPECT_EQ(popup.timer.size(), 60u);
    RunFor(1);
    EXPECT_EQ(popup.timer.size(), 61u) << "the count reaches -1 (shown as 0s) before the popup closes";
    EXPECT_EQ(bonus->Data()->RemainingSeconds(), -1);
    EXPECT_TRUE(popup.open);
    // The popup closes on the tick after the one that reached -1, which is 61 s after opening.
    RunFor(1);
    EXPECT_FALSE(popup.open);
    EXPECT_FALSE(bonus->CountdownRunning());
}

TEST_F(DailyBonusControllerTest, EachLobbyLoadReappliesTheSwitchAndReopensAnUncollectedBonus) {
    lobby = false;
    Login(100, true, 1100);
    EXPECT_FALSE(popup.open) << "without a lobby on screen the popup waits";
    // Login has already turned the switch on, but with no lobby there is nothing to apply it to.
    EXPECT_TRUE(switches.empty());
    bonus->EnableDB(false);
    lobby = true;
    bonus->OnSceneLoaded("lobby_scene");
    // Only the latest value is applied, once: the earlier true was never passed on. The
    // uncollected bonus opens although the switch is off.
    EXPECT_EQ(switches, std::vector<bool>{false});
    EXPECT_TRUE(popup.open);
    popup.collect();
    popup.close();
    bonus->OnSceneLoaded("korvel_game_scene");
    bonus->OnSceneLoaded("lobby_scene");
    // The game scene added no entry; the second false comes from the second lobby load.
    EXPECT_EQ(switches, (std::vector<bool>{false, false}));
    EXPECT_FALSE(popup.open) << "a collected bonus does not reopen";
}

// No SetDailyBonusData here, so there is no record behind the popup: the reward reads 0 and the
// first tick ends the countdown.
TEST_F(DailyBonusControllerTest, WithOnlyTheSwitchThePopupShowsNoRewardAndEndsAfterOneTick) {
    bonus->EnableDB(true);
    bonus->ShowDailyBonusPopup(false);
    EXPECT_EQ(popup.shown.front(), "0 timer");
    RunFor(1.05);
    EXPECT_FALSE(popup.open);
}

}  // namespace
