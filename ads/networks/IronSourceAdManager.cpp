#include "ads/networks/IronSourceAdManager.h"

#include "engine/storage/Log.h"

namespace StandaloneFeatures {

void IronSourceAdManager::Awake() {
    instance.Claim(this);
}

void IronSourceAdManager::OnDestroy() {
    instance.Release(this);
}

void IronSourceAdManager::Init() {
    ++initCount;
    engine::Debug::Log("[ironsource] initialised");
}

void IronSourceAdManager::LoadShowBannerAd(const std::string& title, bool /*show*/) {
    engine::Debug::Log("[ironsource] banner requested: " + title);
}

void IronSourceAdManager::DisplayBannerAd() {
    engine::Debug::Log("[ironsource] banner displayed");
}

}  // namespace StandaloneFeatures
