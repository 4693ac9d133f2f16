#include "ads/features/SAFManager.h"

#include "ads/features/AnalyticsManager.h"
#include "ads/features/CrossPromotionManager.h"
#include "ads/features/InternetChecker.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {

void SAFManager::Awake() {
    if (!instance.TryClaim(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Object::DontDestroyOnLoad(gameObject());
    if (!AdManager) AdManager = GetComponent<StandaloneFeatures::AdManager>();
    if (!AnalyticsManager) AnalyticsManager = GetComponent<StandaloneFeatures::AnalyticsManager>();
    if (!CrosspromoManager) CrosspromoManager = GetComponent<CrossPromotionManager>();
    if (!InternetChecker) InternetChecker = GetComponent<StandaloneFeatures::InternetChecker>();
}

void SAFManager::Start() {
    if (instance.get() != this) return;
    if (AnalyticsManager) AnalyticsManager->Init();
    // The mediation network's paid impressions reach analytics through the hub.
    IronSourceAdManager::analyticsSink = [](const std::string& name, const std::vector<AdEventParameter>& params) {
        auto* hub = instance.get();
        if (!hub || !hub->AnalyticsManager) return;
        std::vector<ParamPair<>> pairs;
        for (const auto& p : params) {
            if (p.number)
                pairs.emplace_back(p.key, *p.number);
            else
                pairs.emplace_back(p.key, p.text);
        }
        hub->AnalyticsManager->LogEvent(name, pairs);
    };
    if (InternetChecker) {
        connection_ = InternetChecker->OnInternetStateChange.Add([this](bool state) { OnConnectionChange(state); });
        // The ad network follows connectivity through the hub's poll.
        adNetworkConnection_ = InternetChecker->OnInternetStateChange.Add([](bool state) {
            if (AdmobAdManager* admob = AdmobAdManager::Instance()) admob->OnConnectionChange(state);
        });
    }
}

void SAFManager::OnDestroy() {
    if (InternetChecker) {
        InternetChecker->OnInternetStateChange.Remove(connection_);
        InternetChecker->OnInternetStateChange.Remove(adNetworkConnection_);
    }
    if (instance.get() == this) IronSourceAdManager::analyticsSink = nullptr;
    instance.Release(this);
}

void SAFManager::OnConnectionChange(bool state) {
    engine::Debug::Log(std::string("Connectivity changed: ") + (state ? "connected" : "not connected"));
    QZ::Count({.counter = "network", .kingdom = "unknown", .phylum = state ? "connected" : "not_connected"});
    if (state && AdManager) {
        AdManager->LoadAndShowBannerAd("connectivity back");
        AdManager->LoadInterstitialAd();
    }
}

void SAFManager::SetBool(const std::string& key, bool state) {
    engine::PlayerPrefs::SetInt(key, state ? 1 : 0);
}

bool SAFManager::GetBool(const std::string& key) {
    return engine::PlayerPrefs::GetInt(key, 0) == 1;
}

}  // namespace StandaloneFeatures
