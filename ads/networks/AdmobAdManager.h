#pragma once
// The ad network: a top banner shown only on the offline table, a medium-rectangle banner kept hidden at the
// centre until the exit window asks for it, the interstitial the facade falls back to, a native advert refreshed
// every 30 seconds for the native-ad views, and the app-open advert shown on each return to the foreground
// within its 4-hour validity. Nothing loads before the network has reported its initialisation. Each move to the
// background is counted and its time kept in "KV_AppBgTimeSave.txt", so the next one reports the time between.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/time/DateTime.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "platform/vendors/AdNetworkStandIns.h"

namespace engine {
class Scene;
}

namespace StandaloneFeatures {

/// Starts the ad network once per run, after the first scene has loaded.
struct AdmobInitialiser {
    static inline bool admobInitialised = false;
    /// Asks the network to initialise; its report sets admobInitialised.
    static void Initilize();
    /// Joins the first scene load of the run to Initilize (the app's start-up hook).
    static void RunAfterFirstSceneLoad();
};

enum class AppOpenAdState { none = 0, loading = 1, loaded = 2, failed = 3 };
const char* Name(AppOpenAdState state);

struct onAppBGSaveData {
    engine::DateTime bgTime;
    bool dataWritten = false;
};

class AdmobAdManager final : public engine::Singleton<AdmobAdManager> {
public:
    static AdmobAdManager* Instance() { return instance.get(); }
    static constexpr float kRefreshSeconds = 30;
    static constexpr int kAppOpenValidHours = 4;

    // Banners.
    void LoadBannerAd();
    void CreateBannerView();
    void DestroyAd();
    void LoadSquareBanner();
    void CreateSquareBannerView();
    void DestroySquareAd();
    void ShowSquareBanner();
    void HideSquareBanner();
    bool IsTopBannerVisible() const;
    bool IsSquareBannerVisible() const;

    // Interstitial.
    void LoadInterstitial();
    bool IsInterstitialAvailable() const;
    void ShowInterstitial();

    // Native advert.
    void LoadNativeAd();
    /// Fills a native-ad view from the native advert held; false when none is held.
    bool SetNativeAdContent(engine::RawImage* mIcon, engine::RawImage* mAdvertisementIcon, engine::Text* mHeadLine,
                            engine::Text* mBody, engine::Text* mPrice, engine::Text* mStar, engine::Text* mCTA);

    // App-open advert and the background-time file.
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void SendAppOpenRequestStats(int requestCount, const std::string& adState, const std::string& valGenus);
    void SaveIntoJson();
    bool LoadSaveData();
    void OnAppStateChanged(platform::vendors::AppState state);

    /// The hub's connectivity report (the hub forwards its poll's changes here).
    void OnConnectionChange(bool state);
    void OnSceneLoaded(const std::string& sceneName);

    /// The held network objects (none until created or loaded).
    bool hasBannerView() const { return bannerView_; }
    bool hasSquareBannerView() const { return squareBannerView_; }
    const std::optional<platform::vendors::NativeAdContent>& nativeAd() const { return nativeAd_; }

    std::string _adUnitId, _squareAdUnitId, _interstitialAdUnit, _nativeAdUnit, _appOpenAdUnit;
    float _nativeAdRefreshTime = kRefreshSeconds, _SquareBannerAdRefreshTime = kRefreshSeconds,
          _bannerAdRefreshTime = kRefreshSeconds;
    bool _appOpenLoaded = false;
    bool squareBannerLoaded = false, bannerAdLoaded = false;
    bool internetConnection = true;
    std::string m_CurrentLoadedScene;
    /// The network's interstitial (held when loaded).
    platform::vendors::InterstitialStandIn& interstitialAd = platform::vendors::AdNetworkStandIn::Shared().interstitial;

    // App-open fields.
    static inline int launchNumber = 0;
    bool appOpenAdHeld = false;
    engine::DateTime _expireTime;
    int appOpenAdRequestCount = 0;
    int timeTakenToLoadAppOpenAd = 0;
    AppOpenAdState currentAppOpenAdState = AppOpenAdState::none;
    int errorCode = -1;
    bool appOpenAdFailed = false;
    std::string newSaveName = "KV_AppBgTimeSave.txt";
    std::string newDataLocation;
    onAppBGSaveData _saveData;

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    bool IsAdAvailable() const;
    void JoinNetworkEvents();

    bool bannerView_ = false, squareBannerView_ = false;
    std::optional<platform::vendors::NativeAdContent> nativeAd_;
    engine::DateTime appOpenRequestTime_;
    engine::Subscription appState_, sceneLoaded_;
    std::vector<std::function<void()>> joined_;
};

}  // namespace StandaloneFeatures
