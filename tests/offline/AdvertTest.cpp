// Adverts between deals and at the match end, through the ad facade and the mediation network's stand-in.

#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "sdk/game/QZSDKController.h"
#include "tests/offline/OfflineTable.h"

using namespace offline_test;
using Korvel::GameMode;

namespace {

class AdvertTest : public OfflineTable {
protected:
    /// The facade on the features hub, the mediation network, and the SDK (games started: 0).
    void InstallAds() {
        auto* object = engine::GameObject::Create("Ads");
        network = object->AddComponent<StandaloneFeatures::IronSourceAdManager>();
        object->AddComponent<StandaloneFeatures::AdManager>();
        object->AddComponent<StandaloneFeatures::AnalyticsManager>();
        object->AddComponent<StandaloneFeatures::SAFManager>();
        engine::GameObject::Create("SDK")->AddComponent<QZSDK_::QZSDKController>();
        opened = network->interstitial.OnOpened.Add([this](const std::string& placement) {
            shows.push_back(placement + "@" + std::to_string(controller->leadNo));
        });
    }
    void TearDown() override {
        if (network) network->interstitial.OnOpened.Remove(opened);
        OfflineTable::TearDown();
    }
    StandaloneFeatures::IronSourceAdManager* network = nullptr;
    engine::Subscription opened;
    std::vector<std::string> shows;
};

TEST_F(AdvertTest, EveryThirdDealShowsAnAdvertAndADueOneWaitsForTheNextReadyOne) {
    InstallAds();
    Build(GameMode::PLUS, 31);
    bool loaded = false;
    // No advert is ready after the third deal; one is loaded before the fourth deal ends.
    ASSERT_TRUE(Play([&] {
        if (!loaded && controller->leadNo == 4) {
            network->LoadInterstitial();
            loaded = true;
        }
        return MatchOver();
    }));
    RunFor(5);
    const int deals = static_cast<int>(controller->mGameData->AllGameData().size());
    ASSERT_GE(deals, 4);
    std::vector<std::string> expected;
    for (int lead = 4; lead <= deals; ++lead)
        if (lead == 4 || lead % 3 == 0) expected.push_back("After_Match_Offline_PLUS@" + std::to_string(lead));
    if (deals >= 4) expected.push_back("Final_Screen_Offline_PLUS@" + std::to_string(deals + 1));
    EXPECT_EQ(shows, expected);
    EXPECT_TRUE(services.inputOn);
    EXPECT_EQ(services.freezes, static_cast<int>(expected.size()));
}

}  // namespace
