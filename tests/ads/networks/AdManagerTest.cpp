#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/NativeAds.h"
#include "engine/core/GameObject.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using namespace StandaloneFeatures;
using platform::vendors::AdScreen;
using platform::vendors::AdUnitSettings;
using platform::vendors::VendorSettings;

namespace {

class AdManagerTest : public korvel::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        stats = QZ::StatsController::GetSharedController("p", "d", "", 15, 60);
        auto* hub = engine::GameObject::Create("SAFManager");
        ads = hub->AddComponent<AdManager>();
        mediation = hub->AddComponent<IronSourceAdManager>();
        admob = engine::GameObject::Create("AdmobAdManager")->AddComponent<AdmobAdManager>();
    }
    void TearDown() override {
        // The sinks are static and a test's lambdas refer to its local variables, so they are
        // cleared before anything else is torn down.
        IronSourceAdManager::analyticsSink = nullptr;
        IronSourceAdManager::attributionSink = nullptr;
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    // Returns the ads rows, each cut before its first ",17" so that the varying tail does not
    // disturb comparisons. A row without that text is kept whole, because find then gives npos and
    // substr runs to the end.
    std::vector<std::string> AdRows() const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with("ads,")) out.push_back(row.substr(0, row.find(",17")));
        return out;
    }
    static platform::vendors::MediationStandIn& Mediation() { return platform::vendors::MediationStandIn::Shared(); }

    QZ::StatsController* stats = nullptr;
    AdManager* ads = nullptr;
    IronSourceAdManager* mediation = nullptr;
    AdmobAdManager* admob = nullptr;
};

TEST_F(AdManagerTest, ForcedShowWithoutAnyAdvertStillRunsTheCallbackAtOnceAndCounts) {
    int calls = 0;
    EXPECT_FALSE(ads->IsInterstitialReady());
    ads->ShowInterstitialAdForced("After_Match_Offline_CLASSIC", [&] { ++calls; });
    // No frame is stepped in between: with nothing to show, the callback has to run inside the
    // call, or a caller waiting on it would hang.
    EXPECT_EQ(calls, 1);
    // The show is counted even so, with the network's place left empty.
    EXPECT_EQ(AdRows(), std::vector<std::string>{"ads,1,show,,,interstitial,"});
}

TEST_F(AdManagerTest, EachReadinessOfTheTwoNetworksPicksItsNetwork) {
    const struct {
        bool mediationFills, admobFills;
        const char* shownBy;
    } cases[] = {{true, true, "ironsource"}, {true, false, "ironsource"}, {false, true, "admob"}, {false, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownBy);
        stats->GetRecordedRows();
        // The settings come before the load, since they decide whether the load brings an advert.
        VendorSettings::Set("ironsource", "interstitial", {.fill = c.mediationFills});
        VendorSettings::Set("admob", "interstitial", {.fill = c.admobFills});
        ads->LoadInterstitialAd();
        EXPECT_EQ(ads->IsInterstitialReady(), c.mediationFills || c.admobFills);
        // Rows pile up over the four cases, so the size beforehand is the index of the first row
        // that this show adds.
        const auto before = AdRows().size();
        ads->ShowInterstitialAdForced("Exit_Interstitial", nullptr);
        const std::string network = AdScreen::Current() ? AdScreen::Current()->network : "";
        EXPECT_EQ(network, c.shownBy);
        EXPECT_EQ(AdRows().at(before), std::string("ads,1,show,,") + c.shownBy + ",interstitial,");
        if (AdScreen::Current()) {
            // The caller's placement reaches only the mediation network; the fallback's advert
            // carries none.
            EXPECT_EQ(AdScreen::Current()->placement, network == "ironsource" ? "Exit_Interstitial" : "");
            AdScreen::Close();
        }
        // Both networks drop what is left, so each case starts empty.
        mediation->interstitial.Destroy();
        admob->interstitialAd.Destroy();
    }
}

// The caller's callback used to run inside the show request, with the advert still on screen: the table thawed
// its input and went on under the advert, and "complete" was counted before anything completed.
TEST_F(AdManagerTest, ForcedShowRunsTheCallbackWhenTheAdvertClosesOrFailsToShow) {
    ads->LoadInterstitialAd();
    int closedEvents = 0, calls = 0;
    ads->OnInterstitialAdClosed.Add([&](engine::Object*, const EventArgs&) { ++closedEvents; });
    ads->ShowInterstitialAdForced("Final_Screen_Offline_MINI", [&] { ++calls; });
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(AdScreen::Current()->placement, "Final_Screen_Offline_MINI");
    // Three seconds pass with the advert open, long enough to catch a callback that runs on a
    // later frame instead of on closing.
    RunFor(3);
    EXPECT_EQ(calls, 0) << "the advert is still on screen";
    EXPECT_TRUE(ads->InterstitialShowing());
    EXPECT_TRUE(admob->IsInterstitialAvailable()) << "the fallback keeps its advert";
    AdScreen::Close();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(closedEvents, 1);
    EXPECT_TRUE(mediation->IsInterstitialReady()) << "a closed interstitial loads the next one";
    // A show that fails also lets the caller go on, and is counted as failed.
    VendorSettings::Set("ironsource", "interstitial", {.showError = 7});
    ads->ShowInterstitialAdForced("Online_Game_Exit", [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(AdScreen::Current(), nullptr);
    // Each request leaves two rows, the show and its outcome: complete for the advert that was
    // closed, failed for the other.
    EXPECT_EQ(AdRows(), (std::vector<std::string>{
                            "ads,1,show,,ironsource,interstitial,", "ads,1,complete,,ironsource,interstitial,",
                            "ads,1,show,,ironsource,interstitial,", "ads,1,failed,,ironsource,interstitial,"}));
}

TEST_F(AdManagerTest, RewardedVideoRunsCompletionCancelOrUnsuccess) {
    const struct {
        const char* name;
        bool available;
        // The reward is due after 5 seconds, so 5.1 completes and 1.0 cancels. Exactly one of the
        // three callbacks runs in each case.
        double watchSeconds;
        const char *completes, *cancels, *unsuccess;
    } cases[] = {{"watched", true, 5.1, "1", "0", "0"},
                 {"closed early", true, 1.0, "0", "1", "0"},
                 {"none available", false, 0, "0", "0", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VendorSettings::Set("ironsource", "rewardedvideo", {.fill = c.available, .rewardSeconds = 5});
        mediation->interstitial.Destroy();
        // Adverts left from the round before are dropped, otherwise the last case would still find
        // one to show although its own load brings none.
        Mediation().rewarded.Destroy();
        mediation->LoadRewardedVideo();
        int complete = 0, cancel = 0, unsuccess = 0;
        ads->ShowRewardedAd(
            "Lobby_Reward_Coins", Reward{"coins", 50}, [&] { ++complete; }, [&] { ++cancel; }, [&] { ++unsuccess; });
        if (AdScreen::Current()) {
            RunFor(c.watchSeconds);
            AdScreen::Close();
        }
        EXPECT_EQ(std::to_string(complete), c.completes);
        EXPECT_EQ(std::to_string(cancel), c.cancels);
        EXPECT_EQ(std::to_string(unsuccess), c.unsuccess);
    }
    // The placement and reward went to the network as server parameters; the three-callback form sends none.
    VendorSettings::Set("ironsource", "rewardedvideo", {});
    mediation->LoadRewardedVideo();
    // All three callbacks are null here, and closing this advert has to cope with that.
    ads->ShowRewardedAd("Bet_Rewarded_Ad", Reward{"coins", 100}, nullptr, nullptr, nullptr);
    EXPECT_EQ(Mediation().serverParameters(),
              (std::map<std::string, std::string>{
                  {"itemName", "coins"}, {"placementId", "Bet_Rewarded_Ad"}, {"rewards", "100"}}));
    AdScreen::Close();
    // The parameters of the request before must be cleared, not merely left unsent, or the network
    // would credit this advert with the old reward.
    ads->ShowRewardedAd(nullptr, nullptr, nullptr);
    EXPECT_TRUE(Mediation().serverParameters().empty());
    ASSERT_NE(AdScreen::Current(), nullptr);
    EXPECT_EQ(AdScreen::Current()->placement, "");
}

// Each failed banner load started its own 30-second retry, so failures multiplied the requests.
TEST_F(AdManagerTest, FailedBannerLoadsKeepOneRetryAndCompleteIsCountedOnLoad) {
    VendorSettings::Set("ironsource", "banner", {.loadError = 606});
    ads->LoadAndShowBannerAd("connectivity back");
    ads->LoadAndShowBannerAd("connectivity back");
    // Each call makes its own request at once, and both fail. They must leave a single retry
    // pending between them.
    EXPECT_EQ(Mediation().banner.loadRequests(), 2);
    EXPECT_TRUE(ads->BannerRetryPending());
    // Half a second short of the 30-second wait, so nothing new may have been asked for.
    RunFor(29.5);
    EXPECT_EQ(Mediation().banner.loadRequests(), 2);
    // Changed just before the retry is due, so that the third request succeeds and ends the
    // retries.
    VendorSettings::Set("ironsource", "banner", {});
    RunFor(1.0);
    EXPECT_EQ(Mediation().banner.loadRequests(), 3) << "one retry for two failures";
    EXPECT_FALSE(ads->BannerRetryPending());
    // Longer than another full wait, so a second retry left over from the two failures would show
    // up as a fourth request.
    RunFor(40);
    EXPECT_EQ(Mediation().banner.loadRequests(), 3);
    // Neither failed load leaves a row; the only one comes from the load that succeeded.
    EXPECT_EQ(AdRows(), std::vector<std::string>{"ads,1,complete,,ironsource,banner,"});
    EXPECT_TRUE(Mediation().banner.IsVisible());
}

TEST_F(AdManagerTest, PaidImpressionsBecomeTheAnalyticsAndAttributionEvents) {
    std::vector<std::string> events;
    std::vector<std::map<std::string, std::string>> attribution;
    // Starts at -1, which no case uses as revenue, so 0.0123 can only have come from the event.
    double value = -1;
    IronSourceAdManager::analyticsSink = [&](const std::string& name, const std::vector<AdEventParameter>& params) {
        std::string line = name;
        for (const auto& p : params) {
            line += " " + p.key + "=" + p.text;
            // A numeric parameter carries its value in number and leaves text empty, which is why
            // the expected line below has nothing after "value=".
            if (p.number) value = *p.number;
        }
        events.push_back(line);
    };
    IronSourceAdManager::attributionSink = [&](const std::string& name, const std::map<std::string, std::string>& v) {
        events.push_back(name);
        attribution.push_back(v);
    };
    // Three adverts are shown: with no revenue, with zero and with 0.0123. Only the last may
    // report, once to each sink, which makes two events.
    for (const auto revenue : {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(0.0123)}) {
        VendorSettings::Set("ironsource", "interstitial", {.revenue = revenue});
        mediation->LoadInterstitial();
        ads->ShowInterstitialAdForced("Exit_Interstitial", nullptr);
        AdScreen::Close();
    }
    ASSERT_EQ(events.size(), 2u) << "no events without revenue";
    EXPECT_EQ(events[0],
              "custom_ad_impression ad_platform=ironSource ad_source=ironsource ad_unit_name=ironsource_interstitial "
              "ad_format=interstitial value= currency=USD");
    EXPECT_EQ(value, 0.0123);
    EXPECT_EQ(events[1], "af_ad_watched");
    EXPECT_EQ(attribution[0], (std::map<std::string, std::string>{{"ad_format", "interstitial"},
                                                                  {"af_currency", "USD"},
                                                                  {"af_revenue", "0.0123"},
                                                                  {"mediation", "ironsource"}}));
    // Very small amounts must be written in plain decimals, without an exponent.
    EXPECT_EQ(IronSourceAdManager::RevenueText(1e-7), "0.0000001");
}

// The mediation manager joined the network's events and never left them; a duplicate that destroyed itself stayed
// joined.
TEST_F(AdManagerTest, TheMediationManagerLeavesTheNetworkEventsWhenDisabledOrADuplicate) {
    // Taken as the baseline while only the first manager is joined; the later counts are compared
    // with it.
    const auto joined = Mediation().interstitial.OnClosed.Count();
    engine::GameObject::Create("Later")->AddComponent<IronSourceAdManager>();
    // The duplicate is gone only after a frame has run, so the object is looked up after this.
    Step();
    EXPECT_EQ(IronSourceAdManager::instance.get(), mediation);
    EXPECT_EQ(engine::GameObject::Find("Later"), nullptr);
    EXPECT_EQ(Mediation().interstitial.OnClosed.Count(), joined) << "the duplicate joined nothing";
    // Loaded while the manager is still enabled, so that there is an advert to show and close
    // afterwards.
    mediation->LoadInterstitial();
    mediation->SetEnabled(false);
    EXPECT_EQ(Mediation().interstitial.OnClosed.Count(), joined - 1);
    // Read before the show, because closing an advert normally loads the next one and would raise
    // it.
    const int loads = mediation->interstitial.loadRequests();
    mediation->ShowInterstitial("Exit_Interstitial");
    AdScreen::Close();
    EXPECT_EQ(mediation->interstitial.loadRequests(), loads) << "a disabled manager reloads nothing";
    mediation->SetEnabled(true);
    // Back at the baseline exactly: enabling joins once, not on top of an earlier join.
    EXPECT_EQ(Mediation().interstitial.OnClosed.Count(), joined);
}

TEST_F(AdManagerTest, NativeViewsAreFilledFromTheNewestNativeAdvert) {
    auto* view = engine::GameObject::Create("Native");
    auto* native = view->AddComponent<NativeAds>();
    auto* headline = engine::GameObject::Create("Headline", view)->AddComponent<engine::Text>();
    auto* stars = engine::GameObject::Create("Stars", view)->AddComponent<engine::Text>();
    // A marker text, which shows that a call returning false leaves the view untouched.
    headline->SetText("unchanged");
    native->m_HeadLine = headline;
    native->m_Star = stars;
    EXPECT_FALSE(native->AddNativeAd());
    EXPECT_EQ(headline->text(), "unchanged");
    VendorSettings::Set("admob", "native", {.fill = false});
    admob->LoadNativeAd();
    EXPECT_FALSE(native->AddNativeAd());
    VendorSettings::Set("admob", "native", {});
    admob->LoadNativeAd();
    admob->LoadNativeAd();
    EXPECT_TRUE(native->AddNativeAd());
    // The number matches the third request of this test: the first brought nothing, and of the two
    // that followed the later one is used.
    EXPECT_EQ(headline->text(), "Stand-in advert 3");
    EXPECT_EQ(stars->text(), "4.5");
    // The test has loaded no square banner, so asking to show one must leave it invisible.
    admob->ShowSquareBanner();
    EXPECT_FALSE(admob->IsSquareBannerVisible());
}

}  // namespace
