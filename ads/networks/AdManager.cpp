#include "ads/networks/AdManager.h"

#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/storage/Log.h"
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

}  // namespace

void AdManager::OnEnable() {
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) loginDone_ = sdk->LoginDone.Add([this] { LoginDone(); });
}

void AdManager::OnDisable() {
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->LoginDone.Remove(loginDone_);
    loginDone_ = {};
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
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
        mediation && !mediation->IsInterstitialReady())
        mediation->LoadInterstitial();
    if (AdmobAdManager* admob = AdmobAdManager::Instance(); admob && !admob->IsInterstitialAvailable())
        admob->LoadInterstitial();
}

void AdManager::ShowInterstitialAdForced(const std::string& placement, const std::function<void()>& _callback) {
    std::string network;
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
        mediation && mediation->IsInterstitialReady()) {
        mediation->ShowInterstitial(placement);
        network = "ironsource";
    } else if (AdmobHasShowable()) {
        AdmobAdManager::Instance()->ShowInterstitial();
        network = "admob";
    }
    CountAds("show", network, "interstitial");
    if (_callback) _callback();
}

void AdManager::LoadAndShowBannerAd(const std::string& title) {
    if (IronSourceAdManager* mediation = IronSourceAdManager::instance.get()) {
        mediation->LoadShowBannerAd(title, false);
        mediation->DisplayBannerAd();
    }
    CountAds("complete", "ironsource", "banner");
}

}  // namespace StandaloneFeatures
