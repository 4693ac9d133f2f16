#include "ads/networks/IronSourceAdManager.h"

#include "engine/storage/Log.h"

namespace StandaloneFeatures {

void IronSourceAdManager::Awake() {
    if (!instance) instance = this;
}

void IronSourceAdManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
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
