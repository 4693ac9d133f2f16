#pragma once
// The one entry through which the app asks for adverts: interstitials from the mediation network first and the
// ad network as the fallback, and the mediation network's bottom banner. It keeps no readiness of its own; every
// question goes to the networks when it is asked.

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace StandaloneFeatures {

struct EventArgs {};

class AdManager final : public engine::Behaviour {
public:
    bool IsInterstitialReady() const;
    /// Asks each network that has no showable interstitial to load one.
    void LoadInterstitialAd();
    /// Shows an interstitial when either network has one, counts the show and runs the callback at once.
    void ShowInterstitialAdForced(const std::string& placement, const std::function<void()>& _callback);
    void LoadAndShowBannerAd(const std::string& title);

    /// Declared for a closed interstitial; the facade does not raise it.
    engine::Event<engine::Object*, const EventArgs&> OnInterstitialAdClosed;

private:
    void OnEnable() override;
    void OnDisable() override;
    void LoginDone();

    engine::Subscription loginDone_;
};

}  // namespace StandaloneFeatures
