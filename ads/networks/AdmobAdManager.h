#pragma once
// The ad network: the interstitial the facade falls back to, the medium-rectangle banner of the exit window and
// the native adverts of the native-ad views, over the network's stand-ins.

#include "engine/core/Singleton.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "platform/vendors/InterstitialStandIn.h"
#include "platform/vendors/NativeAdStandIn.h"

namespace StandaloneFeatures {

class AdmobAdManager final : public engine::Singleton<AdmobAdManager> {
public:
    static AdmobAdManager* Instance() { return instance.get(); }

    /// Drops the held interstitial and loads a new one.
    void LoadInterstitial();
    bool IsInterstitialAvailable() const { return interstitialAd.IsReady(); }
    void ShowInterstitial();

    /// Shows the loaded medium-rectangle banner at the centre; nothing when none is loaded.
    void ShowSquareBanner();
    void HideSquareBanner();
    bool IsSquareBannerVisible() const { return squareBannerVisible; }

    void LoadNativeAd() { nativeAd.Load(); }
    /// Fills a native-ad view from the loaded native advert; false when none is loaded.
    bool SetNativeAdContent(engine::RawImage* mIcon, engine::RawImage* mAdvertisementIcon, engine::Text* mHeadLine,
                            engine::Text* mBody, engine::Text* mPrice, engine::Text* mStar, engine::Text* mCTA);

    /// The hub's connectivity report.
    void OnConnectionChange(bool state) { internetConnection = state; }

    platform::vendors::InterstitialStandIn interstitialAd{"admob"};
    platform::vendors::NativeAdStandIn nativeAd;
    bool squareBannerLoaded = false;
    bool internetConnection = true;

private:
    bool squareBannerVisible = false;
};

}  // namespace StandaloneFeatures
