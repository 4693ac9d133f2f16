/*
 * Plays rewarded videos through the mediation manager and follows the reward from the closed
 * advert to the popup and then to the wallet. The controller reaches the game through static
 * sinks, which the fixture points at its own fields, so a test can see what was offered, credited
 * or refreshed. Coins are credited when the popup's collect callback runs, not when the video
 * ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/WatchAdsController.h"
#include "engine/core/GameObject.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using namespace StandaloneFeatures;
using platform::vendors::AdScreen;

namespace {

// Records what the controller passes to a popup. Holding the callback lets a test press Collect at
// a moment of its choosing.
struct Popup final : IRewardPopup {
    void Init(std::function<void()> onCollectClick, std::int64_t rewardAmount) override {
        collect = std::move(onCollectClick);
        amount = rewardAmount;
        shown = true;
    }
    void Hide() override {
        collect = nullptr;
        shown = false;
    }
    std::function<void()> collect;
    std::int64_t amount = 0;
    bool shown = false;
};

class WatchAdsTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        auto* hub = engine::GameObject::Create("SAFManager");
        hub->AddComponent<AdManager>();
        mediation = hub->AddComponent<IronSourceAdManager>();
        watch = engine::GameObject::Create("WatchAdsController")->AddComponent<WatchAdsController>();
        // The sinks are static but capture this fixture, so TearDown must clear them before the
        // fixture is gone.
        WatchAdsController::lobbyRewardSink = [this](std::int64_t coins) { lobby.push_back(coins); };
        WatchAdsController::creditCoinsSink = [this](std::int64_t coins) { wallet += coins; };
        WatchAdsController::refreshCoinsSink = [this] { ++refreshes; };
        WatchAdsController::rewardPopupSink = [this]() -> IRewardPopup* { return havePopup ? &popup : nullptr; };
        // Set before the load below, so that the loaded video needs 5 s of watching to earn its
        // reward.
        platform::vendors::VendorSettings::Set("ironsource", "rewardedvideo", {.rewardSeconds = 5});
        mediation->LoadRewardedVideo();
    }
    void TearDown() override {
        WatchAdsController::lobbyRewardSink = nullptr;
        WatchAdsController::creditCoinsSink = nullptr;
        WatchAdsController::refreshCoinsSink = nullptr;
        WatchAdsController::rewardPopupSink = nullptr;
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    // Returns every button row since SetUp, with no cursor, so a test compares totals.
    std::vector<std::string> ButtonRows() const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with("button,")) out.push_back(row.substr(0, row.find(",17")));
        return out;
    }
    // Shows pass or miss the reward by time alone: 5.1 s earns it, 1 s does not.
    void Watch(double seconds) {
        // A failed assert leaves only this helper; the calling test goes on.
        ASSERT_NE(AdScreen::Current(), nullptr);
        RunFor(seconds);
        AdScreen::Close();
    }

    QZ::StatsController* stats = nullptr;
    IronSourceAdManager* mediation = nullptr;
    WatchAdsController* watch = nullptr;
    std::vector<std::int64_t> lobby;
    std::int64_t wallet = 0;
    int refreshes = 0;
    Popup popup;
    // When false, the popup sink returns null, as if the scene had no popup.
    bool havePopup = true;
};

TEST_F(WatchAdsTest, AWatchedVideoOpensTheRewardPopupAndCollectCreditsTheCoins) {
    // The first reward belongs to the lobby button and the second to the bet advert.
    watch->SetWatchAdsReward(Reward{"coins", 50}, Reward{"coins", 100});
    EXPECT_EQ(lobby, std::vector<std::int64_t>{50}) << "the lobby button shows the amount at once";
    // The placement name selects the reward, so the popup must offer 100 and not the lobby's 50.
    watch->ShowRewardedAd("Bet_Rewarded_Ad");
    Watch(5.1);
    ASSERT_TRUE(popup.shown);
    EXPECT_EQ(popup.amount, 100);
    EXPECT_EQ(wallet, 0) << "only Collect credits";
    popup.collect();
    EXPECT_EQ(wallet, 100);
    // The coin display is refreshed once, together with the credit.
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(popup.shown);
    // One row comes from showing the video and the other from collecting.
    EXPECT_EQ(ButtonRows(), (std::vector<std::string>{"button,1,lobby_rewarded_ad,shown,,,",
                                                      "button,1,lobby_rewarded_ad,collected,,,"}));
}

TEST_F(WatchAdsTest, AVideoClosedEarlyOrWithoutARewardOrPopupCreditsNothing) {
    // Closed before its time: no popup, no coins, only "shown".
    watch->SetWatchAdsReward(Reward{"coins", 50}, std::nullopt);
    // The bet reward is missing here, but this placement uses the lobby reward, so only the short
    // viewing time stops the popup.
    watch->ShowRewardedAd("Lobby_Reward_Coins");
    Watch(1);
    EXPECT_FALSE(popup.shown);
    // The login handed no bet reward: a watched video used to read the missing reward; now it opens nothing.
    watch->ShowRewardedAd("Bet_Rewarded_Ad");
    Watch(5.1);
    EXPECT_FALSE(popup.shown);
    // No popup object: nothing opens and nothing is credited.
    havePopup = false;
    watch->ShowRewardedAd("Lobby_Reward_Coins");
    Watch(5.1);
    EXPECT_EQ(wallet, 0);
    // No video available: nothing at all, not even the counter.
    platform::vendors::VendorSettings::Set("ironsource", "rewardedvideo", {.fill = false});
    // Filling is switched off first, so that once the loaded video is destroyed no other can take
    // its place.
    platform::vendors::MediationStandIn::Shared().rewarded.Destroy();
    // Earlier parts of the test have already left rows, so the count is compared instead of
    // expecting none.
    const auto rows = ButtonRows().size();
    watch->ShowRewardedAd("Lobby_Reward_Coins");
    EXPECT_EQ(AdScreen::Current(), nullptr);
    EXPECT_EQ(ButtonRows().size(), rows);
}

}  // namespace
