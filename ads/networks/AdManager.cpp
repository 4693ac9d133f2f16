/*
 * Turns the app's advert requests into calls on two networks and carries the networks' events back
 * to the callers' callbacks. A forced interstitial picks a network, stores the callback,
 * subscribes to that network's close and failure events, then shows; either event ends in
 * InterstitialFinished, which unsubscribes, counts and runs the callback. Rewarded requests store
 * two callbacks that the subscriptions made in OnEnable fire, so they need the component enabled.
 * Banner failures feed a single delayed retry.
 */
#include "ads/networks/AdManager.h"

#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/Bind.h"
#include "engine/storage/Log.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {

namespace {

void CountAds(const std::string& what, const std::string& network, const std::string& format) {
    QZ::Count({.counter = "ads", .kingdom = what, .classs = network, .family = format});
}

bool AdmobHasShowable() {
    AdmobAdManager* admob = AdmobAdManager::Instance();
    return admob && admob->IsInterstitialAvailable();
}

platform::vendors::MediationStandIn& Mediation() {
    return platform::vendors::MediationStandIn::Shared();
}

}  // namespace

void AdManager::OnEnable() {
    // The login subscription is made only if the controller exists at this moment; otherwise the
    // next chance is the next enable.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get())
        loginDone_ = sdk->LoginDone.Add(engine::Bind(this, &AdManager::LoginDone));
    rewarded_ = Mediation().rewarded.OnRewarded.Add(engine::Bind(this, &AdManager::OnRewardComplete));
    rewardClosed_ = Mediation().rewarded.OnClosed.Add(engine::Bind(this, &AdManager::OnRewardCancle));
    bannerFailed_ = Mediation().BannerOnAdLoadFailed.Add(engine::Bind(this, &AdManager::BannerOnAdLoadFailedEvent));
    // A banner counts "complete" once it has loaded.
    bannerLoaded_ = Mediation().BannerOnAdLoaded.Add(
        [](const platform::vendors::AdInfo&) { CountAds("complete", "ironsource", "banner"); });
}

void AdManager::OnDisable() {
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->LoginDone.Remove(loginDone_);
    Mediation().rewarded.OnRewarded.Remove(rewarded_);
    Mediation().rewarded.OnClosed.Remove(rewardClosed_);
    Mediation().BannerOnAdLoadFailed.Remove(bannerFailed_);
    Mediation().BannerOnAdLoaded.Remove(bannerLoaded_);
    loginDone_ = rewarded_ = rewardClosed_ = bannerFailed_ = bannerLoaded_ = {};
    // Routines stop with the component, so a waiting retry is gone.
    bannerRetry_ = false;
}

void AdManager::OnDestroy() {
    // The listeners hold this object and sit on shared network units, so they are detached here.
    // The waiting callback is dropped without being run.
    LeaveInterstitial();
    interstitialDone_ = nullptr;
}

void AdManager::LoginDone() {
    engine::Debug::Log("AdManager: login done, starting the mediation network");
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get()) mediation->Init();
}

bool AdManager::IsInterstitialReady() const {
    IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
    return (mediation && mediation->IsInterstitialReady()) || AdmobHasShowable();
}

void AdManager::LoadInterstitialAd() {
    engine::Debug::Log("AdManager: loading interstitials");
    // The two networks are checked independently, so the fallback is loaded even while the
    // mediation network already has an advert.
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
        mediation && !mediation->IsInterstitialReady())
        mediation->LoadInterstitial();
    if (AdmobAdManager* admob = AdmobAdManager::Instance(); admob && !admob->IsInterstitialAvailable())
        admob->LoadInterstitial();
}

void AdManager::ShowInterstitialAdForced(const std::string& placement, const std::function<void()>& _callback) {
    // A second request while one is on screen ends the first one's wait: its caller goes on.
    if (interstitialDone_) InterstitialFinished(false);
    platform::vendors::InterstitialStandIn* unit = nullptr;
    std::string network;
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
        mediation && mediation->IsInterstitialReady()) {
        unit = &Mediation().interstitial;
        network = "ironsource";
    } else if (AdmobHasShowable()) {
        unit = &platform::vendors::AdNetworkStandIn::Shared().interstitial;
        network = "admob";
    }
    CountAds("show", network, "interstitial");
    if (!unit) {
        if (_callback) _callback();
        return;
    }
    // The caller goes on once the advert has closed or failed to show; both are counted.
    interstitialDone_ = _callback ? _callback : [] {};
    interstitialNetwork_ = network;
    // Both subscriptions are in place before the show call, so a close or failure raised during
    // that call is not missed.
    const engine::Subscription closed =
        unit->OnClosed.Add(engine::Bind(this, [](AdManager* self) { self->InterstitialFinished(true); }));
    const engine::Subscription failed =
        unit->OnShowFailed.Add(engine::Bind(this, [](AdManager* self, int) { self->InterstitialFinished(false); }));
    // The unit and both tokens are captured by value, so the listeners are removed from the
    // network that was chosen here, whatever is ready later.
    leaveInterstitial_ = [unit, closed, failed] {
        unit->OnClosed.Remove(closed);
        unit->OnShowFailed.Remove(failed);
    };
    if (network == "ironsource")
        IronSourceAdManager::instance->ShowInterstitial(placement);
    else
        AdmobAdManager::Instance()->ShowInterstitial();
}

void AdManager::LeaveInterstitial() {
    // The stored function is cleared after use, so a later call, such as the one from OnDestroy,
    // finds nothing left to remove.
    if (leaveInterstitial_) leaveInterstitial_();
    leaveInterstitial_ = nullptr;
}

void AdManager::InterstitialFinished(bool shown) {
    LeaveInterstitial();
    // The callback is taken out and the member cleared before anything outside runs. A callback
    // that requests the next interstitial then finds none showing; otherwise that request would
    // finish this one a second time. The explicit null is needed because a moved-from
    // std::function has an unspecified value.
    auto done = std::move(interstitialDone_);
    interstitialDone_ = nullptr;
    CountAds(shown ? "complete" : "failed", interstitialNetwork_, "interstitial");
    if (shown) OnInterstitialAdClosed.Raise(gameObject(), EventArgs{});
    if (done) done();
}

void AdManager::ShowRewardedAd(std::function<void()> onRewardAdComplete, std::function<void()> onRewardAdCanceled,
                               const std::function<void()>& unsuccess) {
    ShowRewardedAd("", std::nullopt, std::move(onRewardAdComplete), std::move(onRewardAdCanceled), unsuccess);
}

void AdManager::ShowRewardedAd(const std::string& placement, const std::optional<Reward>& reward,
                               std::function<void()> onRewardAdComplete, std::function<void()> onRewardAdCanceled,
                               const std::function<void()>& unsuccess) {
    IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
    // When no video is available only unsuccess runs, and the callbacks stored by an earlier
    // request stay as they were.
    if (!mediation || !mediation->IsRewardedVideoAvailable()) {
        if (unsuccess) unsuccess();
        return;
    }
    // Stored before the show call, so events raised during it already find this request's
    // callbacks.
    OnRewardAdComplete = std::move(onRewardAdComplete);
    OnRewardAdCanceled = std::move(onRewardAdCanceled);
    mediation->ShowRewardedVideoAd(placement, reward);
}

void AdManager::OnRewardComplete(const std::string& /*ssp*/) {
    // A close event that follows the reward must not report a cancel. Reward then close runs only
    // the complete callback; a close with no reward before it runs the cancel callback.
    OnRewardAdCanceled = nullptr;
    if (OnRewardAdComplete) {
        // The copy keeps the function alive while it runs, since it may call ShowRewardedAd and so
        // replace the member it came from.
        auto complete = OnRewardAdComplete;  // it stays stored until the next request
        complete();
    }
}

void AdManager::OnRewardCancle() {
    if (OnRewardAdCanceled) {
        auto canceled = OnRewardAdCanceled;
        canceled();
    }
}

bool AdManager::LoadRewardedAd() const {
    IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
    return mediation && mediation->IsRewardedVideoAvailable();
}

void AdManager::LoadAndShowBannerAd(const std::string& title) {
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get()) {
        mediation->LoadShowBannerAd(title, false);
        mediation->DisplayBannerAd();
    }
}

void AdManager::ShowInterstitialAdIfAllowed(const std::function<void()>& notAllowedCallback) {
    IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
    if (mediation && !mediation->IsInterstitialReady()) LoadInterstitialAd();
    if (mediation) mediation->ShowInterstitial();
    if (notAllowedCallback) notAllowedCallback();
}

void AdManager::BannerOnAdLoadFailedEvent(int ironSourceError) {
    engine::Debug::Log("AdManager: banner failed to load (" + std::to_string(ironSourceError) + ")");
    // One retry at a time: further failures while it waits do not add requests.
    if (bannerRetry_) return;
    bannerRetry_ = true;
    StartRoutine(Timer(kBannerRetrySeconds, engine::Bind(this, [](AdManager* self) {
                           // Cleared before the request, so that a failure of the retry itself can
                           // start the next wait.
                           self->bannerRetry_ = false;
                           engine::Debug::Log("AdManager: retrying the banner");
                           self->LoadAndShowBannerAd("banner retry");
                       })));
}

engine::Routine AdManager::Timer(int t, std::function<void()> action) {
    // Both parameters are taken by value because the coroutine outlives the call that started it.
    // A count of zero or less skips the waiting and goes straight to the action.
    for (int i = 0; i < t; ++i) co_await engine::WaitForSeconds(1);
    if (action) action();
}

}  // namespace StandaloneFeatures
