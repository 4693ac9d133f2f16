/*
 * Tests the coin wallet, the choice of a stake and the quick-play start that depends on both.
 * Buckets or SetEconomyData gives the wallet its record: the current bucket, the stake of each
 * bucket, the on/off switch and the coins. Record replaces the layers above with lambdas that
 * write each request into one list, so the tests can compare which requests were made and in which
 * order. The bet popup is a fake whose stored callbacks stand for the player's buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "lobby/economy/EconomyController.h"
#include "platform/device/Device.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using LOBBY::EconomyController;

/// The bet popup, writing down what the wallet shows in it.
struct FakeBetPopup : LOBBY::IBetSelectionPopup {
    void Init(std::function<void()> c, std::function<void()> n, std::function<void()> p,
              std::function<void()> s) override {
        // The four callbacks are kept past this call and stay callable after Clean, since the fake
        // does not check whether it is open.
        open = true;
        close = std::move(c);
        next = std::move(n);
        previous = std::move(p);
        start = std::move(s);
    }
    void Clean() override { open = false; }
    void SetSkillBucketName(const std::string& name) override { label = name; }
    void EnableNextButton(bool on) override { nextOn = on; }
    void EnablePreviousButton(bool on) override { previousOn = on; }
    bool open = false, nextOn = false, previousOn = false;
    std::string label;
    std::function<void()> close, next, previous, start;
};

namespace {

// Each test starts with a wallet that has no record and no services; it calls Buckets and Record
// for what it needs.
class EconomyControllerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        wallet = engine::GameObject::Create("Economy")->AddComponent<EconomyController>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
        EconomyController::services = {};
        // The services and the reachability are global state. An empty value takes the override
        // away, so a test that went offline does not leave the next one offline.
        platform::Device::SetReachabilityForTests(std::nullopt);
    }
    /// Services that write down what the wallet asks of the layers above.
    void Record(bool loggedIn = true, bool videoReady = true) {
        // Can be called again in mid-test: it replaces every service and also puts the network
        // back to reachable.
        auto& s = EconomyController::services;
        s.betSelectionPopup = [this] { return &popup; };
        s.toast = [this](const std::string& t) { seen.push_back("toast:" + t); };
        s.randomRoomJoin = [this](std::int64_t stake) { seen.push_back("room:" + std::to_string(stake)); };
        s.loadMultiplayerScene = [this](const std::string& scene) { seen.push_back("load:" + scene); };
        s.showCommonPopup = [this](const std::string& title, const std::string&, const std::string& button,
                                   std::function<void()> action) {
            seen.push_back("popup:" + title + ":" + button);
            // The common popup's button is not pressed by itself; a test runs the stored action
            // when it wants the press.
            popupAction = std::move(action);
        };
        s.hideCommonPopup = [this] { seen.push_back("popup hidden"); };
        // Captured by value, because the parameter is gone by the time the wallet asks.
        s.rewardedVideoReady = [videoReady] { return videoReady; };
        s.showRewardedAd = [this](const std::string& placement) { seen.push_back("ad:" + placement); };
        s.onlineLoggedIn = [loggedIn] { return loggedIn; };
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    void Buckets(const char* minimum, long long coins) {
        // Four buckets in walking order, A, B, C, Free, where Free has a stake of 0. Setting new
        // data replaces the record, so a test can call this repeatedly.
        wallet->SetEconomyData(minimum, platform::json::Tree::parse(R"({"A":100,"B":500,"C":1000,"Free":0})"), true,
                               coins);
    }

    EconomyController* wallet = nullptr;
    FakeBetPopup popup;
    std::vector<std::string> seen;
    std::function<void()> popupAction;
};

TEST_F(EconomyControllerTest, WithoutARecordEveryQuestionAnswersNeutrally) {
    EXPECT_EQ(EconomyController::Instance(), wallet);
    EXPECT_FALSE(wallet->Data().has_value());
    EXPECT_EQ(wallet->GetCoins(), 0);
    EXPECT_EQ(wallet->GetWinningAmount(), 0);
    EXPECT_EQ(wallet->GetLossingingAmount(), 0);
    EXPECT_FALSE(wallet->ShouldShowCoinsWon());
    // With no record there is no stake to cover, so play is not blocked.
    EXPECT_TRUE(wallet->HasEnoughCoinsToStartBet());
    // Without a record, both changes are ignored rather than starting a balance of their own.
    wallet->DeductCoins();
    wallet->AddCoins(10, false);
    EXPECT_EQ(wallet->GetCoins(), 0);
}

TEST_F(EconomyControllerTest, AmountsFollowTheCurrentBucketsStake) {
    Buckets("B", 1000);
    // With a stake of 500, a win reads 1000 and a loss -500. The Free bucket below has the same
    // 1000 coins and wins 0, so the amount depends on the stake and not on the balance.
    EXPECT_EQ(wallet->GetWinningAmount(), 1000);
    EXPECT_EQ(wallet->GetLossingingAmount(), -500);
    EXPECT_TRUE(wallet->ShouldShowCoinsWon());
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "1000");
    Buckets("Free", 1000);
    EXPECT_FALSE(wallet->ShouldShowCoinsWon());
    EXPECT_EQ(wallet->GetWinningAmount(), 0);
}

TEST_F(EconomyControllerTest, StakeNeedsAtLeastItsCoinsAndTheWalletMayGoBelowZero) {
    Buckets("B", 500);
    EXPECT_TRUE(wallet->HasEnoughCoinsToStartBet());
    // One coin short of the stake is refused, while exactly 500 was accepted above.
    Buckets("B", 499);
    EXPECT_FALSE(wallet->HasEnoughCoinsToStartBet());
    Buckets("B", 300);
    // DeductCoins does not check the balance itself: 300 - 500 = -200. A caller that must not go
    // below zero has to ask HasEnoughCoinsToStartBet first.
    wallet->DeductCoins();
    EXPECT_EQ(wallet->GetCoins(), -200);
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "-200");
    wallet->AddCoins(50, true);  // an animated credit adds nothing
    wallet->AddCoins(250, false);
    // -200 + 250 = 50. The animated 50 would have made it 100.
    EXPECT_EQ(engine::PlayerPrefs::GetString("CoinCount"), "50");
}

TEST_F(EconomyControllerTest, WalkingTheBucketsStopsAtEitherEndAndCounts) {
    QZ::StatsController* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    Buckets("B", 0);
    wallet->NextSkill();
    EXPECT_EQ(wallet->Data()->CurrentBucketName, "C");
    EXPECT_EQ(wallet->Data()->CurrentBetAmount, 1000);
    // The first of these two steps goes from C to Free, the second meets the end and stays there.
    wallet->NextSkill();
    wallet->NextSkill();
    EXPECT_EQ(wallet->Data()->CurrentBucketName, "Free");
    EXPECT_TRUE(wallet->Data()->IsNextDisabled());
    // Three steps lead from Free back to A; the fourth changes nothing.
    for (int i = 0; i < 4; ++i) wallet->PreviousSkill();
    EXPECT_EQ(wallet->Data()->CurrentBucketName, "A");
    EXPECT_TRUE(wallet->Data()->IsPreviousDisabled());
    const auto rows = stats->GetRecordedRows();
    // Three steps up and four down give seven rows, so a press that could not move is recorded
    // too. Rows 2 and 6 are those two presses, and both carry False.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_TRUE(rows[2].starts_with("button,1,bet_plus,False,"));
    EXPECT_TRUE(rows[6].starts_with("button,1,bet_minus,False,"));
}

TEST_F(EconomyControllerTest, AMinimumBucketMissingFromTheMappingHasNoStake) {
    Buckets("Z", 100);
    // An unknown bucket name is not an error: its stake counts as 0, so any balance of zero or
    // more covers it.
    EXPECT_EQ(wallet->Data()->CurrentBetAmount, 0);
    EXPECT_TRUE(wallet->HasEnoughCoinsToStartBet());
    EXPECT_FALSE(wallet->ShouldShowCoinsWon());
}

TEST_F(EconomyControllerTest, TheBetPopupWalksTheBucketsAndSetsItsButtons) {
    Record();
    // No Free bucket this time, which makes C the last one.
    wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":500,"C":1000})"), true, 5000);
    wallet->ShowBetSelectionPopup();
    ASSERT_TRUE(popup.open);
    EXPECT_EQ(popup.label, "B");
    EXPECT_TRUE(popup.nextOn && popup.previousOn);
    popup.next();
    EXPECT_EQ(popup.label, "C");
    EXPECT_EQ(wallet->Data()->CurrentBetAmount, 1000);
    EXPECT_FALSE(popup.nextOn);
    // The fake does not block a disabled button, so this checks that the wallet itself stops at
    // the end.
    popup.next();
    EXPECT_EQ(popup.label, "C");
    popup.previous();
    popup.previous();
    EXPECT_EQ(popup.label, "A");
    EXPECT_FALSE(popup.previousOn);
    EXPECT_TRUE(popup.nextOn);
    popup.close();
    EXPECT_FALSE(popup.open);

    // One bucket: both walk buttons are off from the start.
    wallet->SetEconomyData("Only", platform::json::Tree::parse(R"({"Only":50})"), true, 5000);
    wallet->ShowBetSelectionPopup();
    EXPECT_EQ(popup.label, "Only");
    EXPECT_FALSE(popup.nextOn);
    EXPECT_FALSE(popup.previousOn);
}

TEST_F(EconomyControllerTest, QuickPlayChecksConnectivityLoginAndCoinsBeforeTheRoomChoice) {
    QZ::StatsController* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    // Logged in, with a video ready and the network reachable: the state in which only the coins
    // decide.
    Record();
    wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":500})"), true, 500);
    wallet->ShowBetSelectionPopup();
    popup.start();  // coins equal to the stake are enough
    // The room request with its stake comes before the scene load; the list comparison fixes that
    // order.
    EXPECT_EQ(seen, (std::vector<std::string>{"room:500", "load:korvel_game_scene_mp"}));
    EXPECT_FALSE(popup.open);
    EXPECT_EQ(wallet->GetCoins(), 500) << "the stake is taken when the game starts, not here";
    EXPECT_TRUE(stats->GetRecordedRows().back().starts_with("button,2,play_lobby,B,MULTIPLAYER,"));

    seen.clear();
    // One coin below the stake of 500 leads to the offer of an ad in place of a room.
    wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":500})"), true, 499);
    wallet->ShowBetSelectionPopup();
    popup.start();
    EXPECT_EQ(seen, (std::vector<std::string>{"popup:Not Enough Coins:Watch Ads"}));
    EXPECT_FALSE(popup.open);
    popupAction();
    // The action first asks for the ad and then hides the popup, so the list reads popup, ad,
    // popup hidden.
    EXPECT_EQ(seen.back(), "popup hidden");
    EXPECT_EQ(seen[1], "ad:Bet_Rewarded_Ad");

    seen.clear();
    platform::Device::SetReachabilityForTests(platform::NetworkReachability::NotReachable);
    wallet->ShowBetSelectionPopup();
    // Connectivity is checked before coins: the balance is still 499, yet the toast appears and
    // not the coins popup.
    popup.start();
    EXPECT_EQ(seen, (std::vector<std::string>{"toast:No Internet Connection !!!\nTry Again"}));
    EXPECT_TRUE(popup.open) << "the popup stays open";

    seen.clear();
    // This call also restores the network, so the missing login alone causes the toast. The bet
    // popup is still open from the step before, so start can be pressed again.
    Record(false);
    popup.start();
    EXPECT_EQ(seen, (std::vector<std::string>{"toast:No Internet Connection !!!\nTry Again"}));
}

TEST_F(EconomyControllerTest, WatchingAdsWithoutAVideoToastsAndAnOffEconomyStartsAtStakeZero) {
    QZ::StatsController* stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
    Record(true, false);
    wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":500})"), true, 10);
    wallet->ShowBetSelectionPopup();
    popup.start();
    // With no video ready the button gives a toast, and the common popup is hidden all the same.
    popupAction();
    EXPECT_EQ(seen, (std::vector<std::string>{"popup:Not Enough Coins:Watch Ads",
                                              "toast:Ads not available try again later", "popup hidden"}));
    EXPECT_TRUE(stats->GetRecordedRows().back().starts_with("button,1,play_lobby,no_ads,MULTIPLAYER,"));

    seen.clear();
    wallet->SetEconomyData("B", platform::json::Tree::parse(R"({"A":100,"B":500})"), false, 10);
    // Reset so that the check below depends only on the next call.
    popup.open = false;
    wallet->ShowBetSelectionPopup();
    EXPECT_FALSE(popup.open);
    // With the economy off, showing the popup goes straight to a room at stake 0. The 10 coins do
    // not cover B's stake of 500, and nobody asks.
    EXPECT_EQ(seen, (std::vector<std::string>{"room:0", "load:korvel_game_scene_mp"}));
    EXPECT_TRUE(stats->GetRecordedRows().back().starts_with("button,2,play_lobby,B,MULTIPLAYER,"));
}

TEST_F(EconomyControllerTest, EveryWalletChangeIsAnnounced) {
    int changes = 0;
    // The event is static and the handler refers to a local counter, so it must be removed before
    // the test ends.
    auto token = EconomyController::CoinsChanged.Add([&] { ++changes; });
    Buckets("B", 100);
    wallet->AddCoins(5, false);
    wallet->DeductCoins();
    wallet->AddCoins(5, true);
    // Setting the data, the plain credit and the deduction are announced; the animated credit
    // changes nothing and stays silent.
    EXPECT_EQ(changes, 3);
    EconomyController::CoinsChanged.Remove(token);
}

}  // namespace
