/*
 * Wraps the ironSource mediation network: passes load and show requests on to it, and answers its
 * events. OnEnable joins the events and Leave undoes the joins, so handlers run only between
 * enabling and disabling. Most events just write a debug line, but a closed interstitial or one
 * that failed to show requests the next. Paid impressions are passed to the analytics and
 * attribution sinks. Init has to supply the player id and app key before adverts are requested.
 */
#include "ads/networks/IronSourceAdManager.h"

#include <charconv>

#include "ads/networks/NetworkGlue.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "platform/device/Device.h"
#include "sdk/session/VerdoCache.h"

namespace StandaloneFeatures {

namespace {

platform::vendors::MediationStandIn& Network() {
    return platform::vendors::MediationStandIn::Shared();
}

void Debug(const std::string& line) {
    engine::Debug::Log("IronSourceAdManager: " + line);
}

}  // namespace

std::string IronSourceAdManager::AppKey(bool debugBuild) {
    // Debug and release builds read separate settings, so test runs use their own key.
    return NetworkSetting("IronSource", debugBuild ? "AppKeyDebug" : "AppKeyRelease");
}

std::string IronSourceAdManager::RevenueText(double revenue) {
    // The shortest fixed notation that reads back as the same double: no exponent, no trailing zeros.
    char text[400];
    // The longest fixed form of a double takes about 330 characters, so 400 are enough and the
    // error code needs no check. 0.0125 gives "0.0125", 2 gives "2", and 1e-7 gives "0.0000001".
    const auto end = std::to_chars(text, text + sizeof text, revenue, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

void IronSourceAdManager::Awake() {
    // When another instance already holds the claim, the whole game object goes, not just this
    // component.
    if (!instance.TryClaim(this)) engine::Object::Destroy(gameObject());
}

void IronSourceAdManager::OnDestroy() {
    Leave();
    instance.Release(this);
}

void IronSourceAdManager::OnEnable() {
    // A duplicate that is destroying itself joins nothing.
    if (instance.get() != this) return;
    // Drops joins left from an earlier enable, so no event can reach its handler twice.
    Leave();
    auto& n = Network();
    // Builds a handler that ignores whatever arguments its event carries, so one helper fits
    // events of different signatures. It keeps only the pointer to the text, which is fine for the
    // string literals passed below.
    const auto debugLine = [](const char* what) { return [what](auto&&...) { Debug(what); }; };
    joined_.push_back(
        JoinEvent(n.interstitial.OnClosed, engine::Bind(this, &IronSourceAdManager::InterstitialAdClosedEvent)));
    joined_.push_back(JoinEvent(n.interstitial.OnShowFailed,
                                engine::Bind(this, &IronSourceAdManager::InterstitialAdShowFailedEvent)));
    // The bound method takes no arguments, so this lambda drops the ad info the event delivers.
    joined_.push_back(
        JoinEvent(n.BannerOnAdLoaded, [b = engine::Bind(this, &IronSourceAdManager::BannerOnAdLoadedEvent)](
                                          const platform::vendors::AdInfo&) { b(); }));
    joined_.push_back(
        JoinEvent(n.OnImpressionSuccess, engine::Bind(this, &IronSourceAdManager::ImpressionSuccessEvent)));
    // Debug lines only.
    joined_.push_back(JoinEvent(n.OnInitCompleted, debugLine("initialisation completed")));
    joined_.push_back(JoinEvent(n.rewarded.OnOpened, debugLine("rewarded video opened")));
    joined_.push_back(JoinEvent(n.rewarded.OnClosed, debugLine("rewarded video closed")));
    joined_.push_back(JoinEvent(n.rewarded.OnLoaded, debugLine("rewarded video available")));
    joined_.push_back(JoinEvent(n.rewarded.OnRewarded, debugLine("rewarded video rewarded")));
    joined_.push_back(JoinEvent(n.rewarded.OnShowFailed, debugLine("rewarded video show failed")));
    // A ready or failed interstitial load is only logged; no retry starts from here.
    joined_.push_back(JoinEvent(n.interstitial.OnLoaded, debugLine("interstitial ready")));
    joined_.push_back(JoinEvent(n.interstitial.OnLoadFailed, debugLine("interstitial load failed")));
    joined_.push_back(JoinEvent(n.interstitial.OnOpened, debugLine("interstitial opened")));
    joined_.push_back(JoinEvent(n.banner.OnLoadFailed, debugLine("banner load failed")));
    joined_.push_back(JoinEvent(n.OnOfferwallShowFailed, debugLine("offerwall show failed")));
    joined_.push_back(JoinEvent(n.OnOfferwallAvailable, debugLine("offerwall availability changed")));
    joined_.push_back(JoinEvent(n.RewardedOnAdOpened, debugLine("rewarded video opened (ad info)")));
    joined_.push_back(JoinEvent(n.RewardedOnAdClosed, debugLine("rewarded video closed (ad info)")));
    joined_.push_back(JoinEvent(n.RewardedOnAdAvailable, debugLine("rewarded video available (ad info)")));
    joined_.push_back(JoinEvent(n.RewardedOnAdUnavailable, debugLine("rewarded video unavailable")));
    joined_.push_back(JoinEvent(n.RewardedOnAdRewarded, debugLine("rewarded video rewarded (ad info)")));
    joined_.push_back(JoinEvent(n.RewardedOnAdShowFailed, debugLine("rewarded video show failed (ad info)")));
    joined_.push_back(JoinEvent(n.InterstitialOnAdReady, debugLine("interstitial ready (ad info)")));
    joined_.push_back(JoinEvent(n.InterstitialOnAdLoadFailed, debugLine("interstitial load failed (ad info)")));
    joined_.push_back(JoinEvent(n.InterstitialOnAdOpened, debugLine("interstitial opened (ad info)")));
    // The ad-info forms of closed and show-failed only log. The reload hangs on the plain events
    // joined above, so one closed interstitial does not request two new ones.
    joined_.push_back(JoinEvent(n.InterstitialOnAdClosed, debugLine("interstitial closed (ad info)")));
    joined_.push_back(JoinEvent(n.InterstitialOnAdShowFailed, debugLine("interstitial show failed (ad info)")));
    joined_.push_back(JoinEvent(n.BannerOnAdLoadFailed, debugLine("banner load failed (ad info)")));
}

void IronSourceAdManager::OnDisable() {
    Leave();
}

void IronSourceAdManager::Leave() {
    // Each entry undoes one join. Clearing the list afterwards makes a second call harmless, which
    // matters because OnDisable and OnDestroy both come here.
    for (auto& leave : joined_) leave();
    joined_.clear();
}

void IronSourceAdManager::Init() {
    appKey = AppKey(platform::Device::IsDebugBuild());
    const std::string pid = VerdoCache::Pid();
    Debug("init for player " + pid);
    // Both ids are set before Init, so the network already knows the player when it starts.
    Network().SetUserId(pid);
    Network().SetDynamicUserId(pid);
    Network().Init(appKey, {"rewardedvideo", "interstitial", "banner"});
}

bool IronSourceAdManager::IsRewardedVideoAvailable() const {
    return Network().IsRewardedVideoAvailable();
}

void IronSourceAdManager::LoadRewardedVideo() {
    Network().rewarded.Load();
}

void IronSourceAdManager::ShowRewardedVideoAd(const std::string& placement, const std::optional<Reward>& reward,
                                              std::optional<std::map<std::string, std::string>> customParams) {
    // Checked before any parameters are touched, so a refused show leaves those of the network
    // unchanged.
    if (!Network().IsRewardedVideoAvailable()) {
        Debug("no rewarded video available");
        return;
    }
    // Starts from the caller's own parameters, or from an empty map when there are none.
    std::map<std::string, std::string> parameters = customParams.value_or(std::map<std::string, std::string>{});
    if (reward) {
        // Written after the custom parameters, so the reward's values win where a key appears in
        // both. A reward of 50 "coins" adds itemName "coins" and rewards "50"; without a reward,
        // none of the three keys is added.
        parameters["placementId"] = placement;
        parameters["itemName"] = reward->rewardType;
        parameters["rewards"] = std::to_string(reward->rewardQuantity);
        Debug("rewarded video for " + placement + ": " + reward->rewardType + " " +
              std::to_string(reward->rewardQuantity));
    }
    // Cleared first so that keys from an earlier video cannot stay behind and be sent with this
    // one. Both steps come before the show, which they are meant for.
    Network().ClearRewardedVideoServerParameters();
    Network().SetRewardedVideoServerParameters(parameters);
    Network().ShowRewardedVideo(placement);
}

void IronSourceAdManager::LoadInterstitial() {
    Debug("loading an interstitial");
    Network().interstitial.Load();
}

bool IronSourceAdManager::IsInterstitialReady() const {
    return Network().interstitial.IsReady();
}

void IronSourceAdManager::ShowInterstitial() {
    ShowInterstitial(std::string());
}

void IronSourceAdManager::ShowInterstitial(const std::string& placement) {
    // A show that is refused here only logs and does not start a load; new loads follow a close, a
    // failed show or a direct call to LoadInterstitial.
    if (!IsInterstitialReady()) {
        Debug("no interstitial ready");
        return;
    }
    Network().interstitial.Show(placement);
}

void IronSourceAdManager::LoadShowBannerAd(const std::string& title, bool isTop) {
    // The title serves the log line only: an empty one with isTop set reads "banner request TOP".
    // The position is the only thing handed to the network.
    Debug("banner " + (title.empty() ? std::string("request") : title) + (isTop ? " TOP" : " BOTTOM"));
    Network().LoadBanner(isTop ? platform::vendors::BannerPosition::Top : platform::vendors::BannerPosition::Bottom);
}

void IronSourceAdManager::DisplayBannerAd() {
    Debug("banner displayed");
    Network().DisplayBanner();
}

void IronSourceAdManager::DestroyBannerAd(const std::string& title) {
    Debug("banner destroyed: " + title);
    Network().DestroyBanner();
}

void IronSourceAdManager::ShowOfferWall() {
    if (Network().IsOfferwallAvailable())
        Network().ShowOfferwall();
    else
        Debug("offerwall not available");
}

void IronSourceAdManager::OnApplicationPause(bool paused) {
    Debug(std::string("application ") + (paused ? "paused" : "resumed"));
    // The network gets both directions, pause and resume, through the same call.
    Network().OnApplicationPause(paused);
}

void IronSourceAdManager::InterstitialAdClosedEvent() {
    Debug("interstitial closed");
    // A shown interstitial is used up, so the next is requested now to be ready for a later show.
    LoadInterstitial();
}

void IronSourceAdManager::InterstitialAdShowFailedEvent(int code) {
    Debug("interstitial show failed: " + std::to_string(code));
    // The failed one is replaced in the same way, so a show that went wrong does not leave the
    // placement without a pending load.
    LoadInterstitial();
}

void IronSourceAdManager::BannerOnAdLoadedEvent() {
    // Logs the count before raising it, so the number shown is how many banners had loaded
    // earlier.
    Debug("banner loaded " + std::to_string(bannerCount++));
}

void IronSourceAdManager::ImpressionSuccessEvent(const platform::vendors::ImpressionData& impressionData) {
    // Impressions without a revenue, or with zero or less, are left out of both sinks.
    if (!impressionData.revenue || *impressionData.revenue <= 0) return;
    const double revenue = *impressionData.revenue;
    // Each sink is optional and tested on its own, so one can be absent while the other still gets
    // the event. Analytics receives the revenue as a number.
    if (analyticsSink)
        analyticsSink("custom_ad_impression", {{.key = "ad_platform", .text = "ironSource"},
                                               {.key = "ad_source", .text = impressionData.adNetwork},
                                               {.key = "ad_unit_name", .text = impressionData.instanceName},
                                               {.key = "ad_format", .text = impressionData.adUnit},
                                               {.key = "value", .number = revenue},
                                               {.key = "currency", .text = "USD"}});
    // Attribution takes text values only, so the revenue goes through RevenueText: 0.00002 is sent
    // as "0.00002" and not in exponent form.
    if (attributionSink)
        attributionSink("af_ad_watched", {{"af_revenue", RevenueText(revenue)},
                                          {"af_currency", "USD"},
                                          {"ad_format", impressionData.adUnit},
                                          {"mediation", "ironsource"}});
}

}  // namespace StandaloneFeatures
