// The ads and features work of a frame with every feature on: the features hub (analytics ready, connectivity
// polled every 5 s, rating and cross promotion), the ad facade, both networks with banners, interstitials,
// rewarded video, native and app-open adverts loaded, the watch-ad controller and the advert overlay. The frame
// of an empty engine is the baseline; the goal for the difference is under 10 microseconds.
#include <benchmark/benchmark.h>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/CrossPromotionManager.h"
#include "ads/features/InternetChecker.h"
#include "ads/features/RateUs.h"
#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/WatchAdsController.h"
#include "app/ui/AdOverlay.h"
#include "engine/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/VendorSettings.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/StatsController.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace StandaloneFeatures;

struct AdsRun {
    AdsRun() {
        platform::Device::SetReachabilityForTests(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
        AdmobInitialiser::admobInitialised = true;
        engine::GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();
        engine::GameObject* hub = engine::GameObject::Create("SAFManager");
        hub->AddComponent<AdManager>();
        hub->AddComponent<AnalyticsManager>();
        hub->AddComponent<CrossPromotionManager>();
        hub->AddComponent<InternetChecker>();
        hub->AddComponent<RateUs>();
        hub->AddComponent<SAFManager>();
        Korvel::AdOverlay::Build();
        engine::GameObject* networks = engine::GameObject::Create("AdNetworks");
        networks->AddComponent<AdmobAdManager>();
        mediation = networks->AddComponent<IronSourceAdManager>();
        engine::GameObject::Create("WatchAdsController")->AddComponent<WatchAdsController>();
        // Analytics ready, the first poll found the network, the adverts loaded.
        harness.RunFor(6);
        mediation->LoadRewardedVideo();
        harness.RunFor(1);
    }
    ~AdsRun() {
        AdmobInitialiser::admobInitialised = false;
        platform::Device::SetReachabilityForTests(std::nullopt);
        QZ::StatsController::clearInstance();
    }
    korvel::test::TestEngine harness;
    IronSourceAdManager* mediation = nullptr;
};

void EmptyFrame(benchmark::State& state) {
    korvel::test::TestEngine harness;
    for (auto _ : state) harness.Step();
}
BENCHMARK(EmptyFrame);

void AdsFrame(benchmark::State& state) {
    AdsRun run;
    if (!run.mediation->IsInterstitialReady() || !run.mediation->IsRewardedVideoAvailable())
        state.SkipWithError("the adverts did not load");
    for (auto _ : state) run.harness.Step();
}
BENCHMARK(AdsFrame);

// A rewarded advert on the overlay, its countdown running (it never ends within the run).
void AdsFrameWithRewardedOnScreen(benchmark::State& state) {
    platform::vendors::VendorSettings::Set("ironsource", "rewardedvideo", {.rewardSeconds = 1e9});
    AdsRun run;
    run.mediation->ShowRewardedVideoAd("Lobby_Reward_Coins", Reward{"coins", 50});
    if (!platform::vendors::AdScreen::Current()) state.SkipWithError("no rewarded advert on screen");
    for (auto _ : state) run.harness.Step();
}
BENCHMARK(AdsFrameWithRewardedOnScreen);

}  // namespace

BENCHMARK_MAIN();
