#pragma once
// The one entry through which the app asks for adverts: interstitials from the mediation network first and the
// ad network as the fallback, rewarded videos from the mediation network with the caller's callbacks, and the
// mediation network's bottom banner, retried 30 seconds after a failed load. It keeps no readiness of its own;
// every question goes to the networks when it is asked. The mediation network starts on each completed login.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "sdk/game/Reward.h"

namespace StandaloneFeatures {

struct EventArgs {};

class AdManager final : public engine::Behaviour {
public:
    static constexpr int kBannerRetrySeconds = 30;

    bool IsInterstitialReady() const;
    /// Asks each network that has no showable interstitial to load one.
    void LoadInterstitialAd();
    /// Shows an interstitial when either network has one. `_callback` runs once the advert has closed or failed
    /// to show, or at once when none was shown.
    void ShowInterstitialAdForced(const std::string& placement, const std::function<void()>& _callback);
    void ShowRewardedAd(std::function<void()> onRewardAdComplete, std::function<void()> onRewardAdCanceled,
                        const std::function<void()>& unsuccess);
    void ShowRewardedAd(const std::string& placement, const std::optional<Reward>& reward,
                        std::function<void()> onRewardAdComplete, std::function<void()> onRewardAdCanceled,
                        const std::function<void()>& unsuccess);
    /// Whether the mediation network has a rewarded video; loads nothing.
    bool LoadRewardedAd() const;
    void LoadAndShowBannerAd(const std::string& title);
    void ShowInterstitialAdIfAllowed(const std::function<void()>& notAllowedCallback);
    void BannerOnAdLoadFailedEvent(int ironSourceError);
    /// A banner retry is waiting for its time.
    bool BannerRetryPending() const { return bannerRetry_; }
    /// An interstitial shown through ShowInterstitialAdForced has not closed yet.
    bool InterstitialShowing() const { return static_cast<bool>(interstitialDone_); }

    /// Raised when an interstitial shown through the facade has closed.
    engine::Event<engine::Object*, const EventArgs&> OnInterstitialAdClosed;
    std::function<void()> OnRewardAdComplete;
    std::function<void()> OnRewardAdCanceled;

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LoginDone();
    void OnRewardComplete(const std::string& ssp);
    void OnRewardCancle();
    void InterstitialFinished(bool shown);
    void LeaveInterstitial();
    engine::Routine Timer(int t, std::function<void()> action);

    engine::Subscription loginDone_, rewarded_, rewardClosed_, bannerFailed_, bannerLoaded_;
    // The interstitial on screen: its caller's callback, its network and the events it waits for.
    std::function<void()> interstitialDone_;
    std::string interstitialNetwork_;
    std::function<void()> leaveInterstitial_;
    bool bannerRetry_ = false;
};

}  // namespace StandaloneFeatures
