/*
 * These tests follow a rewarded video from the login's reward data to the coins in the wallet. The
 * SDK controller receives the rewards, WatchAdsController shows the ad, and a watched ad reaches
 * the popup through static sinks; pressing Collect then credits the wallet. The boot services must
 * exist before the lobby scene is loaded and a video must be loaded before it is shown. Failed
 * paths are checked by the absence of a popup, credit or popup row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/WatchAdsController.h"
#include "app/ui/AdOverlay.h"
#include "app/ui/RewardPopup.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "lobby/economy/EconomyController.h"
#include "lobby/shop/PopupManager.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "sdk/game/QZSDKController.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/UiTestHelpers.h"

using namespace Korvel;
using engine::GameObject;
using platform::vendors::AdScreen;
using StandaloneFeatures::WatchAdsController;

namespace {

// The boot services of the rewarded road and a lobby-like scene holding the popup manager and the reward popup.
class RewardPopupTest : public korvel::test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        VerdoCache::ResetForTests();
        sdk = GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();
        auto* hub = GameObject::Create("SAFManager");
        hub->AddComponent<StandaloneFeatures::AdManager>();
        mediation = hub->AddComponent<StandaloneFeatures::IronSourceAdManager>();
        wallet = GameObject::Create("EconomyController")->AddComponent<LOBBY::EconomyController>();
        // Every test starts from 500 coins, the base for the sums below.
        wallet->SetEconomyData("", platform::json::Tree::object(), true, 500);
        watch = GameObject::Create("WatchAdsController")->AddComponent<WatchAdsController>();
        overlay = AdOverlay::Build();
        // The sinks are static members of WatchAdsController, so they outlive the scene and
        // TearDown has to null them.
        RewardPopup::InstallSinks();
        // The lambda runs when the scene is loaded, so popup is null until then.
        engine::SceneManager::RegisterScene("lobby_scene", [this](engine::Scene&) {
            GameObject* canvas = korvel::test::MakeCanvas("Canvas", 10);
            auto* popups = canvas->AddComponent<PopupSystem::PopupManager>();
            GameObject* dim = korvel::test::MakeRect("Background", canvas, {-540, -960, 1080, 1920});
            dim->SetActive(false);
            popups->background = dim;
            popup = RewardPopup::Build(canvas->transform());
            // The reward popup goes in slot 8, and nine entries is the smallest list that has that
            // slot; the others stay empty.
            popups->allPopups.resize(9);
            popups->allPopups[8] = popup->gameObject();
        });
        // Additive loading keeps the service objects created above alive beside the lobby.
        engine::SceneManager::LoadScene("lobby_scene", engine::LoadMode::Additive);
        Step();
        stats = QZ::StatsController::GetInstance();
        ASSERT_NE(stats, nullptr);
        // Set before the video is loaded. Five seconds is the countdown the tests wait out with
        // 5.2 or cut short with 2.
        platform::vendors::VendorSettings::Set("ironsource", "rewardedvideo", {.rewardSeconds = 5});
        mediation->LoadRewardedVideo();
    }
    void TearDown() override {
        WatchAdsController::creditCoinsSink = nullptr;
        WatchAdsController::rewardPopupSink = nullptr;
        UiFixture::TearDown();
        QZ::StatsController::clearInstance();
        VerdoCache::ResetForTests();
    }
    std::vector<std::string> Rows(const std::string& prefix) const {
        std::vector<std::string> out;
        // Rows are cut at their first ",17" so that the varying tail need not match. A row without
        // it is kept whole, because substr clamps the npos length.
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with(prefix)) out.push_back(row.substr(0, row.find(",17")));
        return out;
    }
    GameObject* Dim() const { return PopupSystem::PopupManager::Get()->background.get(); }
    GameObject* CloseButton() const { return overlay->close->gameObject(); }

    QZSDK_::QZSDKController* sdk = nullptr;
    StandaloneFeatures::IronSourceAdManager* mediation = nullptr;
    LOBBY::EconomyController* wallet = nullptr;
    WatchAdsController* watch = nullptr;
    RewardPopup* popup = nullptr;
    AdOverlay* overlay = nullptr;
    QZ::StatsController* stats = nullptr;
};

TEST_F(RewardPopupTest, TheLoginsRewardsPlayAWatchedVideoIntoThePopupAndCollectCreditsTheWallet) {
    // The login hands its rewards over through the SDK controller; a missing key is no reward.
    sdk->HandOverWatchAdsRewards(
        platform::json::Tree::parse(R"({"coinsOnAds":{"rewardType":"coins","rewardQuantity":50},
                                        "coinsOnBetAds":{"rewardType":"coins","rewardQuantity":100}})"));
    // The placement selects the reward: Bet_Rewarded_Ad pays coinsOnBetAds, 100, and
    // Lobby_Reward_Coins further down pays coinsOnAds, 50.
    watch->ShowRewardedAd("Bet_Rewarded_Ad");
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(AdScreen::Current()->placement, "Bet_Rewarded_Ad");
    EXPECT_FALSE(CloseButton()->activeInHierarchy()) << "the close button waits for the countdown";
    // Just past the five-second countdown, after which the close button can be clicked.
    RunFor(5.2);
    ASSERT_TRUE(Click(CloseButton()));
    ASSERT_EQ(AdScreen::Current(), nullptr);

    ASSERT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_TRUE(Dim()->activeSelf());
    EXPECT_EQ(popup->m_RewardAmount->text(), "100");
    // The glow is slowed to a quarter while the popup is open and returns to 1 after Collect, so
    // the reused popup starts from a known speed.
    EXPECT_FLOAT_EQ(popup->m_GlowAnimator->GetFloat("SpeedMultiplier"), 0.25f);
    EXPECT_EQ(wallet->GetCoins(), 500) << "only Collect credits";
    RunFor(0.5);  // the panel has scaled in
    ASSERT_TRUE(Click(popup->m_Collect->gameObject()));
    // The 500 at the start plus the bet reward of 100.
    EXPECT_EQ(wallet->GetCoins(), 600);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(Dim()->activeSelf());
    EXPECT_FLOAT_EQ(popup->m_GlowAnimator->GetFloat("SpeedMultiplier"), 1);
    EXPECT_EQ(Rows("popup,"),
              (std::vector<std::string>{"popup,1,reward_popup,show,,,", "popup,1,reward_popup,hide,,,"}));

    // The popup is reused: a second video adds exactly one Collect listener, so one press credits once.
    watch->ShowRewardedAd("Lobby_Reward_Coins");
    RunFor(5.2);
    // Closes the ad directly instead of through the overlay's button; the reward still counts
    // because the countdown has run out.
    AdScreen::Close();
    EXPECT_EQ(popup->m_RewardAmount->text(), "50");
    RunFor(0.5);
    ASSERT_TRUE(Click(popup->m_Collect->gameObject()));
    // 600 plus 50. A listener left over from the first round would have credited more than once
    // and pushed the sum past 650.
    EXPECT_EQ(wallet->GetCoins(), 650);
}

TEST_F(RewardPopupTest, ACancelledOrUnavailableVideoOrAMissingRewardOpensAndCreditsNothing) {
    // Only the lobby reward is handed over, so the bet placement has nothing to pay even when its
    // video is watched to the end.
    sdk->HandOverWatchAdsRewards(platform::json::Tree::parse(R"({"coinsOnAds":{"rewardQuantity":50}})"));
    // Closed before the countdown ends.
    watch->ShowRewardedAd("Lobby_Reward_Coins");
    // Two of the five seconds, so closing now earns no reward.
    RunFor(2);
    AdScreen::Close();
    // Watched, but the login handed no bet reward.
    mediation->LoadRewardedVideo();
    watch->ShowRewardedAd("Bet_Rewarded_Ad");
    // Proves the bet video really played, so that the missing popup comes from the missing reward
    // and not from a missing ad.
    ASSERT_NE(AdScreen::Current(), nullptr);
    RunFor(5.2);
    AdScreen::Close();
    // No video to show.
    platform::vendors::VendorSettings::Set("ironsource", "rewardedvideo", {.fill = false});
    // Drops the video already held, so the next load has to ask again and meets the no-fill
    // setting.
    platform::vendors::MediationStandIn::Shared().rewarded.Destroy();
    mediation->LoadRewardedVideo();
    watch->ShowRewardedAd("Lobby_Reward_Coins");
    EXPECT_EQ(AdScreen::Current(), nullptr);
    // Gives a late popup time to appear before the checks, which cover all three attempts
    // together.
    RunFor(1);

    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(Dim()->activeSelf());
    EXPECT_EQ(wallet->GetCoins(), 500);
    EXPECT_TRUE(Rows("popup,").empty());
    EXPECT_EQ(Rows("button,").size(), 2u) << "\"shown\" for the two videos that played, nothing for the third";
}

}  // namespace
