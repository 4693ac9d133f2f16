#pragma once
// The mediation network: the app's preferred interstitials and its bottom banner, over the network's stand-in.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "platform/vendors/InterstitialStandIn.h"

namespace StandaloneFeatures {

class IronSourceAdManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<IronSourceAdManager> instance;

    /// Starts the network with the player id as user id; each completed login starts it again.
    void Init();
    bool IsInterstitialReady() const { return interstitial.IsReady(); }
    void LoadInterstitial() { interstitial.Load(); }
    /// Shows an interstitial for the placement when one is ready; nothing otherwise.
    void ShowInterstitial(const std::string& placement = {}) { interstitial.Show(placement); }
    void LoadShowBannerAd(const std::string& title, bool show);
    void DisplayBannerAd();

    platform::vendors::InterstitialStandIn interstitial{"ironsource"};
    int initCount = 0;

private:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace StandaloneFeatures
