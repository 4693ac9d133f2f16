// Adverts between deals and at the match end, through the ad facade and the mediation network's stand-in.

#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/StatsController.h"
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
        QZ::StatsController::clearInstance();
        platform::vendors::CrashReporterStandIn::Shared().Reset();
        OfflineTable::TearDown();
    }
    /// The "ads" rows of the deals: "complete@lead" or "failed@lead".
    std::vector<std::string> AdRowsBetweenDeals() const {
        std::vector<std::string> out;
        const std::string head = "ads,1,";
        for (const auto& row : stats->GetRecordedRows()) {
            if (row.rfind(head, 0) != 0 || row.find(",interstitial,After_Match_Offline_PLUS,") == std::string::npos)
                continue;
            std::vector<std::string> fields;
            for (std::size_t at = 0, next; at <= row.size(); at = next + 1) {
                next = row.find(',', at);
                if (next == std::string::npos) next = row.size();
                fields.push_back(row.substr(at, next - at));
            }
            out.push_back(fields[2] + "@" + fields[4]);
        }
        return out;
    }
    StandaloneFeatures::IronSourceAdManager* network = nullptr;
    engine::Subscription opened;
    std::vector<std::string> shows;
    QZ::StatsController* stats = nullptr;
};

TEST_F(AdvertTest, EveryThirdDealShowsAnAdvertAndADueOneWaitsForTheNextReadyOne) {
    InstallAds();
    stats = QZ::StatsController::GetSharedController("p1", "d1", "g1", 1e6f, 1e6f);
    platform::vendors::CrashReporterStandIn::Shared().Reset();
    Build(GameMode::PLUS, 31);
    // Every deal without a shown advert asks for a load, which the stand-in fills at once; until the third deal
    // has ended the loaded advert is dropped, so none is ready when the first one falls due.
    bool failedKeySeen = false;
    int loadsBeforeTheFourthDeal = -1;
    ASSERT_TRUE(Play([&] {
        // The player closes each advert; the match waits for it.
        if (platform::vendors::AdScreen::Current()) platform::vendors::AdScreen::Close();
        if (controller->leadNo <= 3) network->interstitial.Destroy();
        if (controller->leadNo == 4 && loadsBeforeTheFourthDeal < 0)
            loadsBeforeTheFourthDeal = network->interstitial.loadRequests();
        if (controller->leadNo == 2 && !failedKeySeen) {
            const auto& keys = platform::vendors::CrashReporterStandIn::Shared().keys();
            failedKeySeen = keys.count("ad") && keys.at("ad") == "failedtoshow";
        }
        return MatchOver();
    }));
    RunFor(5);
    if (platform::vendors::AdScreen::Current()) platform::vendors::AdScreen::Close();
    const int deals = static_cast<int>(controller->mGameData->AllGameData().size());
    ASSERT_GE(deals, 4);
    std::vector<std::string> expected, rows;
    for (int lead = 1; lead <= deals; ++lead) {
        const bool shown = lead == 4 || (lead > 4 && lead % 3 == 0);
        if (shown) expected.push_back("After_Match_Offline_PLUS@" + std::to_string(lead));
        rows.push_back((shown ? "complete@" : "failed@") + std::to_string(lead));
    }
    if (deals >= 4) expected.push_back("Final_Screen_Offline_PLUS@" + std::to_string(deals + 1));
    EXPECT_EQ(shows, expected);
    EXPECT_EQ(AdRowsBetweenDeals(), rows) << "one row after every deal, also when no advert was due";
    EXPECT_TRUE(failedKeySeen) << "the first deal, with none due, sets the crash key";
    EXPECT_EQ(loadsBeforeTheFourthDeal, 3) << "a load after each of the first three deals";
    EXPECT_TRUE(platform::vendors::CrashReporterStandIn::Shared().nonFatals().empty())
        << "no breadcrumbs while the stats-issue experiment is off";
    EXPECT_TRUE(services.inputOn);
    EXPECT_EQ(services.freezes, static_cast<int>(expected.size()));
}

}  // namespace
