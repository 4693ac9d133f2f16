#pragma once
// The two ad networks' desktop stand-ins, one shared object each for the program's life, offering the calls and
// raising, on the main thread, the events that the app's network managers use.
//
// The mediation network: user ids, initialisation, rewarded video with server parameters, interstitial, bottom or
// top banner, offerwall, pause state, and impressions with their revenue. Its events come in two sets as the
// network's SDK has them: the older set is each unit's own events, the newer set repeats them with the ad's info.
//
// The ad network: initialisation, top and medium-rectangle banners, interstitial, native ad, app-open ad and the
// app-state notifier.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "platform/vendors/BannerStandIn.h"
#include "platform/vendors/InterstitialStandIn.h"
#include "platform/vendors/NativeAdStandIn.h"

namespace platform::vendors {

/// What the newer event set passes along with an event.
struct AdInfo {
    std::string network, adUnit, placement;
};

class MediationStandIn {
public:
    static MediationStandIn& Shared();

    void SetUserId(const std::string& id);
    void SetDynamicUserId(const std::string& id);
    /// Initialises with the app key for the ad units, in order; raises OnInitCompleted at the next frame.
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits);
    bool IsRewardedVideoAvailable() const { return rewarded.IsReady(); }
    void ClearRewardedVideoServerParameters() { serverParameters_.clear(); }
    void SetRewardedVideoServerParameters(const std::map<std::string, std::string>& parameters);
    void ShowRewardedVideo(const std::string& placement);
    void LoadBanner(BannerPosition position);
    void DisplayBanner();
    void DestroyBanner();
    bool IsOfferwallAvailable() const;
    void ShowOfferwall();
    void OnApplicationPause(bool paused);

    const std::string& userId() const { return userId_; }
    const std::string& dynamicUserId() const { return dynamicUserId_; }
    const std::string& appKey() const { return appKey_; }
    const std::vector<std::string>& adUnits() const { return adUnits_; }
    int initCount() const { return initCount_; }
    bool paused() const { return paused_; }
    const std::map<std::string, std::string>& serverParameters() const { return serverParameters_; }
    /// Every call, in order ("SetUserId p1", "Init KEY rewardedvideo,interstitial,banner", ...).
    const std::vector<std::string>& log() const { return log_; }

    /// Back to a fresh network (tests): units, ids and logs; every event keeps its subscribers.
    void Reset();

    InterstitialStandIn rewarded{"ironsource", "rewardedvideo"};
    InterstitialStandIn interstitial{"ironsource", "interstitial"};
    BannerStandIn banner{"ironsource", "banner"};

    engine::Event<> OnInitCompleted;
    /// The SDK's impression-success event, for every impression with its data.
    engine::Event<const ImpressionData&> OnImpressionSuccess;
    // The offerwall: never available here; a show reports its failure.
    engine::Event<int> OnOfferwallShowFailed;
    engine::Event<bool> OnOfferwallAvailable;

    // The newer event set.
    engine::Event<const AdInfo&> RewardedOnAdOpened, RewardedOnAdClosed, RewardedOnAdAvailable;
    engine::Event<> RewardedOnAdUnavailable;
    engine::Event<const AdInfo&> RewardedOnAdRewarded;
    engine::Event<int, const AdInfo&> RewardedOnAdShowFailed;
    engine::Event<const AdInfo&> InterstitialOnAdReady, InterstitialOnAdOpened, InterstitialOnAdClosed;
    engine::Event<int> InterstitialOnAdLoadFailed;
    engine::Event<int, const AdInfo&> InterstitialOnAdShowFailed;
    engine::Event<const AdInfo&> BannerOnAdLoaded;
    engine::Event<int> BannerOnAdLoadFailed;

private:
    MediationStandIn();
    void Log(std::string line);

    std::string userId_, dynamicUserId_, appKey_;
    std::vector<std::string> adUnits_;
    std::map<std::string, std::string> serverParameters_;
    int initCount_ = 0;
    bool paused_ = false;
    std::vector<std::string> log_;
};

enum class AppState { Background = 0, Foreground = 1 };

class AdNetworkStandIn {
public:
    static AdNetworkStandIn& Shared();

    /// Initialises the network; `done(status)` runs at the next frame (after the record's delay for "init").
    void Initialize(std::function<void(const std::string& status)> done);
    bool initialised() const { return initialised_; }
    /// Raised by the app's moves between background and foreground (the frame's pause events, or a test).
    void RaiseAppState(AppState state);
    const std::vector<std::string>& log() const { return log_; }
    void Reset();

    BannerStandIn topBanner{"admob", "banner"};
    BannerStandIn squareBanner{"admob", "squarebanner"};
    InterstitialStandIn interstitial{"admob", "interstitial"};
    InterstitialStandIn appOpen{"admob", "appopen"};
    NativeAdStandIn native;

    engine::Event<AppState> AppStateChanged;

private:
    AdNetworkStandIn() = default;

    bool initialised_ = false;
    std::vector<std::string> log_;
};

/// Both networks, the ad screen and the settings records back to a fresh start (a new engine in tests).
void ResetAdStandIns();

}  // namespace platform::vendors
