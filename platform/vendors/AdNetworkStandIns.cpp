/*
 * Turns calls on the two simulated ad networks into log entries, unit operations and events. The
 * mediation network's constructor links its units' events to the newer set once, so a call goes to
 * a unit and its outcome comes back through both sets. Delays come from VendorSettings and are
 * waited out on AdScreen's clock, so neither initialisation completes without a running engine.
 * ResetAdStandIns takes both networks back along with the screen and settings they share.
 */
#include "platform/vendors/AdNetworkStandIns.h"

#include "engine/storage/Log.h"
#include "platform/vendors/AdScreen.h"
#include "platform/vendors/Joined.h"
#include "platform/vendors/VendorSettings.h"

namespace platform::vendors {

MediationStandIn& MediationStandIn::Shared() {
    static MediationStandIn network;
    return network;
}

MediationStandIn::MediationStandIn() {
    // The newer set follows each unit's own events.
    auto info = [](const char* unit, const std::string& placement = {}) {
        return AdInfo{.network = "ironsource", .adUnit = unit, .placement = placement};
    };
    rewarded.OnLoaded.Add([this, info] { RewardedOnAdAvailable.Raise(info("rewarded_video")); });
    rewarded.OnLoadFailed.Add([this](int) { RewardedOnAdUnavailable.Raise(); });
    rewarded.OnOpened.Add([this, info](const std::string& p) { RewardedOnAdOpened.Raise(info("rewarded_video", p)); });
    rewarded.OnRewarded.Add(
        [this, info](const std::string& p) { RewardedOnAdRewarded.Raise(info("rewarded_video", p)); });
    // The network loads its next video by itself once one has closed.
    rewarded.OnClosed.Add([this, info] {
        // Raised before the reload, so subscribers hear of the old video's end before any event of
        // the load started below.
        RewardedOnAdClosed.Raise(info("rewarded_video"));
        rewarded.Load();
    });
    rewarded.OnShowFailed.Add([this, info](int code) { RewardedOnAdShowFailed.Raise(code, info("rewarded_video")); });
    interstitial.OnLoaded.Add([this, info] { InterstitialOnAdReady.Raise(info("interstitial")); });
    interstitial.OnLoadFailed.Add([this](int code) { InterstitialOnAdLoadFailed.Raise(code); });
    interstitial.OnOpened.Add(
        [this, info](const std::string& p) { InterstitialOnAdOpened.Raise(info("interstitial", p)); });
    interstitial.OnClosed.Add([this, info] { InterstitialOnAdClosed.Raise(info("interstitial")); });
    interstitial.OnShowFailed.Add(
        [this, info](int code) { InterstitialOnAdShowFailed.Raise(code, info("interstitial")); });
    banner.OnLoaded.Add([this, info] { BannerOnAdLoaded.Raise(info("banner")); });
    banner.OnLoadFailed.Add([this](int code) { BannerOnAdLoadFailed.Raise(code); });
    // Both full-screen units hand over complete impression data, which is passed on unchanged; the
    // banner reports only a revenue, so its data is built below.
    for (InterstitialStandIn* unit : {&rewarded, &interstitial})
        unit->OnImpression.Add([this](const ImpressionData& data) { OnImpressionSuccess.Raise(data); });
    banner.OnPaid.Add([this](double revenue) {
        OnImpressionSuccess.Raise(ImpressionData{
            .adNetwork = "ironsource", .instanceName = "ironsource_banner", .adUnit = "banner", .revenue = revenue});
    });
}

// The console line gets the network's prefix while log_ keeps the bare text. The move comes last
// because it gives up the string.
void MediationStandIn::Log(std::string line) {
    engine::Debug::Log("[ironsource] " + line);
    log_.push_back(std::move(line));
}

void MediationStandIn::SetUserId(const std::string& id) {
    userId_ = id;
    Log("SetUserId " + id);
}

void MediationStandIn::SetDynamicUserId(const std::string& id) {
    dynamicUserId_ = id;
    Log("SetDynamicUserId " + id);
}

// May be called again: each call counts, replaces the key and units, and raises OnInitCompleted
// once more.
void MediationStandIn::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    ++initCount_;
    appKey_ = appKey;
    adUnits_ = adUnits;
    Log("Init " + appKey + " " + Joined(adUnits));
    // Even a delay of 0 waits for the clock's next tick, so a handler added just after Init
    // returns still hears the event.
    AdScreen::After(VendorSettings::For("ironsource", "init").loadDelay, [this] { OnInitCompleted.Raise(); });
    // A network that starts loads its rewarded video by itself, as the real one does.
    if (!rewarded.IsReady() && !rewarded.IsLoading()) rewarded.Load();
}

void MediationStandIn::SetRewardedVideoServerParameters(const std::map<std::string, std::string>& parameters) {
    serverParameters_ = parameters;
    std::string text;
    // The map is walked in key order, so equal parameters give equal text: b=2 and a=1 are logged
    // as "a=1,b=2".
    for (const auto& [k, v] : parameters) text += (text.empty() ? "" : ",") + k + "=" + v;
    Log("SetRewardedVideoServerParameters " + text);
}

void MediationStandIn::ShowRewardedVideo(const std::string& placement) {
    Log("ShowRewardedVideo " + placement);
    rewarded.Show(placement);
}

void MediationStandIn::LoadBanner(BannerPosition position) {
    // Set before loading, because a load without delay raises OnLoaded inside Load, and its
    // handlers should find the new position.
    banner.SetPosition(position);
    Log(std::string("LoadBanner ") + (position == BannerPosition::Top ? "TOP" : "BOTTOM"));
    banner.Load();
}

void MediationStandIn::DisplayBanner() {
    banner.Show();
    Log("DisplayBanner");
}

void MediationStandIn::DestroyBanner() {
    banner.Destroy();
    Log("DestroyBanner");
}

bool MediationStandIn::IsOfferwallAvailable() const {
    return false;
}

void MediationStandIn::ShowOfferwall() {
    Log("ShowOfferwall");
    // Raised within the call, so handlers run before ShowOfferwall returns.
    OnOfferwallShowFailed.Raise(AdUnitSettings::kNoFillCode);
}

void MediationStandIn::OnApplicationPause(bool paused) {
    paused_ = paused;
    Log(std::string("OnApplicationPause ") + (paused ? "true" : "false"));
}

// The units keep the subscriptions made in the constructor, which runs only once; dropping them
// would silence the newer event set for good.
void MediationStandIn::Reset() {
    userId_.clear();
    dynamicUserId_.clear();
    appKey_.clear();
    adUnits_.clear();
    serverParameters_.clear();
    initCount_ = 0;
    paused_ = false;
    log_.clear();
    rewarded.Reset();
    interstitial.Reset();
    banner.Reset();
}

AdNetworkStandIn& AdNetworkStandIn::Shared() {
    static AdNetworkStandIn network;
    return network;
}

void AdNetworkStandIn::Initialize(std::function<void(const std::string&)> done) {
    log_.push_back("Initialize");
    AdScreen::After(VendorSettings::For("admob", "init").loadDelay, [this, done = std::move(done)] {
        // Set before the callback, so that `done` already sees initialised() as true. An empty
        // `done` is allowed.
        initialised_ = true;
        log_.push_back("Initialized");
        if (done) done("Ready");
    });
}

void AdNetworkStandIn::RaiseAppState(AppState state) {
    log_.push_back(state == AppState::Foreground ? "Foreground" : "Background");
    AppStateChanged.Raise(state);
}

void AdNetworkStandIn::Reset() {
    initialised_ = false;
    log_.clear();
    topBanner.Reset();
    squareBanner.Reset();
    interstitial.Reset();
    appOpen.Reset();
    native.Reset();
}

void ResetAdStandIns() {
    // The screen goes first, dropping an open advert without its close callback, so no close
    // reaches the networks once they have been reset.
    AdScreen::Reset();
    VendorSettings::Reset();
    MediationStandIn::Shared().Reset();
    AdNetworkStandIn::Shared().Reset();
}

}  // namespace platform::vendors
