#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/NativeAds.h"
#include "engine/core/GameObject.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

using namespace StandaloneFeatures;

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
        EngineFixture::TearDown();
        QZ::StatsController::clearInstance();
    }
    std::vector<std::string> AdRows() const {
        std::vector<std::string> out;
        for (const auto& row : stats->GetRecordedRows())
            if (row.starts_with("ads,")) out.push_back(row.substr(0, row.find(",17")));
        return out;
    }

    QZ::StatsController* stats = nullptr;
    AdManager* ads = nullptr;
    IronSourceAdManager* mediation = nullptr;
    AdmobAdManager* admob = nullptr;
};

TEST_F(AdManagerTest, ForcedShowWithoutAnyAdvertStillRunsTheCallbackAtOnceAndCounts) {
    int calls = 0;
    EXPECT_FALSE(ads->IsInterstitialReady());
    ads->ShowInterstitialAdForced("After_Match_Offline_CLASSIC", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(AdRows(), std::vector<std::string>{"ads,1,show,,,interstitial,"});
}

TEST_F(AdManagerTest, MediationNetworkShowsFirstWithThePlacementAndTheFallbackKeepsItsAdvert) {
    ads->LoadInterstitialAd();
    EXPECT_EQ(mediation->interstitial.loadRequests(), 1);
    EXPECT_EQ(admob->interstitialAd.loadRequests(), 1);
    EXPECT_TRUE(ads->IsInterstitialReady());
    int closed = 0;
    ads->OnInterstitialAdClosed.Add([&](engine::Object*, const EventArgs&) { ++closed; });
    bool ranWhileShowing = false;
    ads->ShowInterstitialAdForced("Final_Screen_Offline_MINI", [&] { ranWhileShowing = true; });
    EXPECT_TRUE(ranWhileShowing);
    EXPECT_EQ(mediation->interstitial.lastPlacement(), "Final_Screen_Offline_MINI");
    EXPECT_TRUE(admob->IsInterstitialAvailable());
    ads->ShowInterstitialAdForced("Exit_Interstitial", nullptr);
    EXPECT_EQ(admob->interstitialAd.shows(), 1);
    EXPECT_EQ(AdRows(),
              (std::vector<std::string>{"ads,1,show,,ironsource,interstitial,", "ads,1,show,,admob,interstitial,"}));
    EXPECT_EQ(closed, 0);
    // A second load only asks the networks that have nothing showable.
    mediation->LoadInterstitial();
    ads->LoadInterstitialAd();
    EXPECT_EQ(mediation->interstitial.loadRequests(), 2);
    EXPECT_EQ(admob->interstitialAd.loadRequests(), 2);
}

TEST_F(AdManagerTest, BannerRequestCountsCompleteAtOnce) {
    ads->LoadAndShowBannerAd("lobby");
    EXPECT_EQ(AdRows(), std::vector<std::string>{"ads,1,complete,,ironsource,banner,"});
}

TEST_F(AdManagerTest, NativeViewStaysEmptyAndTheSquareBannerNeedsALoadedAdvert) {
    auto* view = engine::GameObject::Create("Native");
    auto* native = view->AddComponent<NativeAds>();
    auto* headline = engine::GameObject::Create("Headline", view)->AddComponent<engine::Text>();
    headline->SetText("unchanged");
    native->m_HeadLine = headline;
    admob->LoadNativeAd();
    EXPECT_FALSE(native->AddNativeAd());
    EXPECT_EQ(headline->text(), "unchanged");
    admob->ShowSquareBanner();
    EXPECT_FALSE(admob->IsSquareBannerVisible());
}

}  // namespace
