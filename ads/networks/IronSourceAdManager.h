#pragma once
// The mediation network: the app's rewarded videos, its preferred interstitials and its bottom banner. It starts
// the network after each completed login with the player id as user id, passes a rewarded video's placement and
// reward as server parameters, reloads interstitials after they close or fail to show, tells the network when
// the app pauses, and turns each paid impression into the analytics and attribution events.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "platform/vendors/AdNetworkStandIns.h"
#include "sdk/game/Reward.h"

namespace StandaloneFeatures {

/// A parameter of the impression's analytics event: text or double.
struct AdEventParameter {
    std::string key;
    std::string text{};
    std::optional<double> number{};
};

class IronSourceAdManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<IronSourceAdManager> instance;

    // Outgoing calls to the layers above, set by the features hub (analytics) and the attribution manager.
    static inline std::function<void(const std::string& name, const std::vector<AdEventParameter>&)> analyticsSink;
    static inline std::function<void(const std::string& name, const std::map<std::string, std::string>&)>
        attributionSink;

    /// The app key of the build's kind, from the SDK settings ("IronSource" "AppKeyDebug" / "AppKeyRelease").
    static std::string AppKey(bool debugBuild);
    /// The revenue as the attribution text: up to 339 decimals, no trailing zeros ("0.0123").
    static std::string RevenueText(double revenue);

    /// Sets the user ids to the player id and initialises the network; each completed login starts it again.
    void Init();
    bool IsRewardedVideoAvailable() const;
    void LoadRewardedVideo();
    void ShowRewardedVideoAd(const std::string& placement, const std::optional<Reward>& reward,
                             std::optional<std::map<std::string, std::string>> customParams = std::nullopt);
    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial();
    void ShowInterstitial(const std::string& placement);
    void LoadShowBannerAd(const std::string& title, bool isTop);
    void DisplayBannerAd();
    void DestroyBannerAd(const std::string& title);
    void ShowOfferWall();

    std::string appKey;
    int bannerCount = 1;
    /// The network's interstitial unit.
    platform::vendors::InterstitialStandIn& interstitial = platform::vendors::MediationStandIn::Shared().interstitial;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void InterstitialAdClosedEvent();
    void InterstitialAdShowFailedEvent(int code);
    void BannerOnAdLoadedEvent();
    void ImpressionSuccessEvent(const platform::vendors::ImpressionData& impressionData);
    void Leave();

    /// (remove) actions for every network event joined while enabled.
    std::vector<std::function<void()>> joined_;
};

}  // namespace StandaloneFeatures
