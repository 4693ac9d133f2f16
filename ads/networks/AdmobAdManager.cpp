#include "ads/networks/AdmobAdManager.h"

#include <cstdio>

#include "engine/storage/Log.h"

namespace StandaloneFeatures {

void AdmobAdManager::LoadInterstitial() {
    interstitialAd.Destroy();
    interstitialAd.Load();
}

void AdmobAdManager::ShowInterstitial() {
    if (!interstitialAd.Show()) engine::Debug::LogError("Interstitial ad is not ready yet.");
}

void AdmobAdManager::ShowSquareBanner() {
    if (squareBannerLoaded) squareBannerVisible = true;
}

void AdmobAdManager::HideSquareBanner() {
    squareBannerVisible = false;
}

bool AdmobAdManager::SetNativeAdContent(engine::RawImage* mIcon, engine::RawImage* mAdvertisementIcon,
                                        engine::Text* mHeadLine, engine::Text* mBody, engine::Text* mPrice,
                                        engine::Text* mStar, engine::Text* mCTA) {
    const auto& ad = nativeAd.ad();
    if (!ad) return false;
    engine::Debug::Log("Native ad: " + ad->headline);
    if (mIcon) mIcon->texture = ad->icon;
    if (mAdvertisementIcon) mAdvertisementIcon->texture = ad->adChoicesIcon;
    if (mHeadLine) mHeadLine->SetText(ad->headline);
    if (mBody) mBody->SetText(ad->body);
    if (mPrice) mPrice->SetText(ad->price);
    if (mStar) {
        char stars[16];
        std::snprintf(stars, sizeof stars, "%.1f", ad->starRating);
        std::string text = stars;
        if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
        mStar->SetText(text);
    }
    if (mCTA) mCTA->SetText(ad->callToAction);
    return true;
}

}  // namespace StandaloneFeatures
