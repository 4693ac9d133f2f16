/*
 * Passes the view's widgets to the AdMob manager to be filled, and logs and returns whether that
 * worked.
 */
#include "ads/networks/NativeAds.h"

#include "ads/networks/AdmobAdManager.h"
#include "engine/storage/Log.h"

namespace StandaloneFeatures {

bool NativeAds::AddNativeAd() {
    AdmobAdManager* network = AdmobAdManager::Instance();
    // The null check comes first, so a missing manager counts as not loaded.
    const bool shown = network && network->SetNativeAdContent(m_Icon.get(), m_AdvertisementIcon.get(), m_HeadLine.get(),
                                                              m_Body.get(), m_Price.get(), m_Star.get(), m_CTA.get());
    engine::Debug::Log(shown ? "Native ads Loaded and visible" : "Native ads not Loaded and not visible");
    return shown;
}

}  // namespace StandaloneFeatures
