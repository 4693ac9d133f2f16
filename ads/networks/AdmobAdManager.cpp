/*
 * Drives the AdMob placements: requests them, tracks what is loaded, decides when they show and
 * counts the outcomes. Update requests nothing until the initialisation callback has set a shared
 * flag, then works from timers. Results come back through handlers joined in Awake, which set the
 * flags that Update and the query methods read. App-open adverts have their own cycle: a close or
 * a failed show requests the next, and a return to the foreground shows the one held. A move to
 * the background saves a timestamp that Start reads back on the next run.
 */
#include "ads/networks/AdmobAdManager.h"

#include <cstdio>

#include "ads/networks/IsoTime.h"
#include "ads/networks/NetworkGlue.h"
#include "engine/core/Bind.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Log.h"
#include "engine/storage/Storage.h"
#include "engine/time/Time.h"
#include "platform/json/Json.h"
#include "platform/vendors/CrashReporterStandIn.h"
#include "sdk/session/VerdoCache.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {

namespace {

using platform::vendors::AdNetworkStandIn;
using platform::vendors::AppState;

AdNetworkStandIn& Network() {
    return AdNetworkStandIn::Shared();
}

// The genus stays empty unless the caller has a detail to add, as ShowAppOpenAd does with the
// scene name.
void CountAds(const std::string& what, const std::string& format, const std::string& genus = {}) {
    QZ::Count({.counter = "ads", .kingdom = what, .classs = "admob", .family = format, .genus = genus});
}

std::string StarText(double rating) {
    // "0.#": one decimal at most, none when it is 0.
    char text[32];
    // Rounding comes before the trim, so 4.5 gives "4.5", 4 gives "4", and 3.96 becomes "4.0" and
    // then "4".
    std::snprintf(text, sizeof text, "%.1f", rating);
    std::string out = text;
    if (out.ends_with(".0")) out.resize(out.size() - 2);
    return out;
}

}  // namespace

const char* Name(AppOpenAdState state) {
    switch (state) {
        case AppOpenAdState::none:
            return "none";
        case AppOpenAdState::loading:
            return "loading";
        case AppOpenAdState::loaded:
            return "loaded";
        case AppOpenAdState::failed:
            return "failed";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "none";
}

// ---- initialisation ----

void AdmobInitialiser::Initilize() {
    // The report comes through a callback, so the flag may still be false when Initilize returns.
    // Update and OnConnectionChange test it before they request anything.
    Network().Initialize([](const std::string& status) {
        admobInitialised = true;
        engine::Debug::Log("AdmobInitialiser: initialised, " + status);
    });
}

void AdmobInitialiser::RunAfterFirstSceneLoad() {
    // Static so that the token outlives this call: the handler captures nothing and uses it later
    // to remove itself. While it is set, a repeated call adds no second handler.
    static engine::Subscription first;
    if (first) return;
    first = engine::SceneManager::sceneLoaded().Add([](engine::Scene&) {
        // Removed before Initilize runs, so later scene loads do not start the network again.
        engine::SceneManager::sceneLoaded().Remove(first);
        Initilize();
    });
}

// ---- life ----

void AdmobAdManager::Awake() {
    // Joined before the claim, so an instance that loses the claim hears app-state changes too;
    // OnAppStateChanged drops them by comparing itself with the claimed instance.
    appState_ = Network().AppStateChanged.Add(engine::Bind(this, &AdmobAdManager::OnAppStateChanged));
    // Only the instance that wins the claim joins the load events; otherwise one load result would
    // be handled and counted twice.
    if (!ClaimInstance()) return;
    _adUnitId = NetworkSetting("AdMob", "BannerAdUnitId");
    _squareAdUnitId = NetworkSetting("AdMob", "SquareBannerAdUnitId");
    _interstitialAdUnit = NetworkSetting("AdMob", "InterstitialAdUnitId");
    _nativeAdUnit = NetworkSetting("AdMob", "NativeAdUnitId");
    _appOpenAdUnit = NetworkSetting("AdMob", "AppOpenAdUnitId");
    JoinNetworkEvents();
}

void AdmobAdManager::OnEnable() {
    // The lambda captures a handle instead of a bare pointer and tests it on each call before
    // using the manager.
    sceneLoaded_ =
        engine::SceneManager::sceneLoaded().Add([self = engine::Handle<AdmobAdManager>(this)](engine::Scene& scene) {
            if (self) self->OnSceneLoaded(scene.name());
        });
}

void AdmobAdManager::OnDisable() {
    // Only the scene subscription ends here. The network handlers stay joined until OnDestroy, so
    // results that arrive while the component is disabled still update the flags.
    engine::SceneManager::sceneLoaded().Remove(sceneLoaded_);
    sceneLoaded_ = {};
}

void AdmobAdManager::OnDestroy() {
    // The handlers are bound to this object, so they must all be gone before it is. Each entry of
    // joined_ is a function that undoes one join.
    Network().AppStateChanged.Remove(appState_);
    for (auto& leave : joined_) leave();
    joined_.clear();
    instance.Release(this);
}

void AdmobAdManager::Start() {
    // Set before the first read, because LoadSaveData and SaveIntoJson both use this path. The
    // time read back lets the first move to the background in this run report the seconds since
    // the last one of the previous run.
    newDataLocation = engine::Storage::persistentDataPath() + "/" + newSaveName;
    LoadSaveData();
}

void AdmobAdManager::JoinNetworkEvents() {
    auto& n = Network();
    joined_.push_back(JoinEvent(n.topBanner.OnLoaded, engine::Bind(this, [](AdmobAdManager* self) {
                                    self->bannerAdLoaded = true;
                                    engine::Debug::Log("AdmobAdManager: top banner loaded");
                                    CountAds("complete", "banner");
                                    // The scene may have changed between request and answer, so
                                    // visibility is decided from the scene stored by OnSceneLoaded
                                    // at the moment the banner arrives.
                                    if (self->m_CurrentLoadedScene == "korvel_game_scene")
                                        Network().topBanner.Show();
                                    else
                                        Network().topBanner.Hide();
                                })));
    joined_.push_back(JoinEvent(n.topBanner.OnLoadFailed, engine::Bind(this, [](AdmobAdManager* self, int code) {
                                    // Clearing the flag lets Update try again once the banner
                                    // timer passes 30 seconds. Update and OnConnectionChange reset
                                    // that timer as they request, so the wait counts from the
                                    // request, not from this failure.
                                    self->bannerAdLoaded = false;
                                    engine::Debug::LogError("AdmobAdManager: top banner failed to load: " +
                                                            std::to_string(code));
                                    CountAds("failed", "banner");
                                })));
    joined_.push_back(JoinEvent(n.squareBanner.OnLoaded, engine::Bind(this, [](AdmobAdManager* self) {
                                    self->squareBannerLoaded = true;
                                    CountAds("complete", "banner");
                                    // A finished load must not bring the rectangle up by itself;
                                    // showing it is left to ShowSquareBanner.
                                    Network().squareBanner.Hide();
                                })));
    joined_.push_back(JoinEvent(n.squareBanner.OnLoadFailed, engine::Bind(this, [](AdmobAdManager* self, int code) {
                                    self->squareBannerLoaded = false;
                                    engine::Debug::LogError("AdmobAdManager: medium rectangle failed to load: " +
                                                            std::to_string(code));
                                    CountAds("failed", "banner");
                                })));
    // Interstitial results are only logged: readiness is asked of the network in
    // IsInterstitialAvailable, and a failed load is not retried here.
    joined_.push_back(
        JoinEvent(n.interstitial.OnLoaded, [] { engine::Debug::Log("AdmobAdManager: interstitial loaded"); }));
    joined_.push_back(JoinEvent(n.interstitial.OnLoadFailed, [](int code) {
        engine::Debug::LogError("interstitial ad failed to load an ad with error : " + std::to_string(code));
    }));
    joined_.push_back(JoinEvent(
        n.native.OnLoaded, engine::Bind(this, [](AdmobAdManager* self, const platform::vendors::NativeAdContent& ad) {
            // Replaces the advert held before. The failure handler below leaves nativeAd_ alone,
            // so views can still be filled from the earlier advert after a failed refresh.
            self->nativeAd_ = ad;
            engine::Debug::Log("Native ad loaded.");
        })));
    joined_.push_back(JoinEvent(n.native.OnFailed, [](const std::string& message) {
        engine::Debug::Log("Native ad failed to load: " + message);
    }));
    // App-open completions and the held advert's own events.
    joined_.push_back(JoinEvent(
        n.appOpen.OnLoaded, engine::Bind(this, [](AdmobAdManager* self) {
            // Validity counts from the arrival of the advert, not from its request: 4 * 3600 *
            // 1000 adds 14,400,000 ms to the current time.
            self->_expireTime =
                engine::DateTime::FromUnixMilliseconds(engine::DateTime::UtcNow().ToUnixMilliseconds() +
                                                           static_cast<std::int64_t>(kAppOpenValidHours) * 3600 * 1000,
                                                       true);
            // Whole seconds from the request in LoadAppOpenAd to this answer, with the fraction
            // cut off: 2,900 ms gives 2.
            self->timeTakenToLoadAppOpenAd = static_cast<int>(
                engine::MillisecondsBetween(self->appOpenRequestTime_, engine::DateTime::UtcNow()) / 1000);
            self->appOpenAdHeld = true;
            self->currentAppOpenAdState = AppOpenAdState::loaded;
            self->SendAppOpenRequestStats(self->appOpenAdRequestCount, "loaded",
                                          std::to_string(self->timeTakenToLoadAppOpenAd));
        })));
    joined_.push_back(JoinEvent(n.appOpen.OnLoadFailed, engine::Bind(this, [](AdmobAdManager* self, int code) {
                                    engine::Debug::LogError("App open ad failed to load: " + std::to_string(code));
                                    self->errorCode = code;
                                    // Leaves the retry to OnConnectionChange. Requesting again
                                    // from here could fail over and over while there is no
                                    // connection.
                                    self->appOpenAdFailed = true;
                                    self->currentAppOpenAdState = AppOpenAdState::failed;
                                    self->SendAppOpenRequestStats(self->appOpenAdRequestCount, "failed",
                                                                  std::to_string(code));
                                })));
    joined_.push_back(JoinEvent(n.appOpen.OnClosed, engine::Bind(this, [](AdmobAdManager* self) {
                                    engine::Debug::Log("App open ad closed; loading the next one");
                                    // The closed advert is spent. With the flag cleared first,
                                    // LoadAppOpenAd skips its Destroy step.
                                    self->appOpenAdHeld = false;
                                    self->LoadAppOpenAd();
                                })));
    joined_.push_back(JoinEvent(n.appOpen.OnShowFailed, engine::Bind(this, [](AdmobAdManager* self, int code) {
                                    engine::Debug::LogError("App open ad failed to open: " + std::to_string(code));
                                    CountAds("failed", "appopen");
                                    self->appOpenAdHeld = false;
                                    self->currentAppOpenAdState = AppOpenAdState::failed;
                                    self->errorCode = code;
                                    // Sent before LoadAppOpenAd raises the request count and sets
                                    // the state back to loading, so the failure is counted under
                                    // the request it belongs to. appOpenAdFailed is not set,
                                    // because the next request follows at once.
                                    self->SendAppOpenRequestStats(self->appOpenAdRequestCount, "failed",
                                                                  std::to_string(code));
                                    self->LoadAppOpenAd();
                                })));
}

void AdmobAdManager::Update() {
    // The timers stand still while offline as well, so the native refresh resumes with the time it
    // had already gathered.
    if (!internetConnection) return;
    const bool ready = AdmobInitialiser::admobInitialised;
    // The timers start at exactly 30 and the test is strict, so the first frame only adds its
    // deltaTime. With frames of 0.02 s, the second frame sees 30.02 and requests. Unlike the
    // banners, the native advert is requested again even while one is held.
    if (ready && _nativeAdRefreshTime > kRefreshSeconds) {
        _nativeAdRefreshTime = 0;
        LoadNativeAd();
    }
    // _appOpenLoaded records that the first request was made, not that an advert arrived. Later
    // requests come from the closed and show-failed handlers and from OnConnectionChange.
    if (ready && !_appOpenLoaded) {
        _appOpenLoaded = true;
        LoadAppOpenAd();
    }
    // The timer keeps growing while a banner is loaded. If DestroyAd clears the flag after more
    // than 30 seconds, the next frame requests a new banner at once.
    if (ready && _bannerAdRefreshTime > kRefreshSeconds && !bannerAdLoaded) {
        _bannerAdRefreshTime = 0;
        LoadBannerAd();
    }
    if (ready && _SquareBannerAdRefreshTime > kRefreshSeconds && !squareBannerLoaded) {
        _SquareBannerAdRefreshTime = 0;
        LoadSquareBanner();
    }
    // Added after the checks, so a timer reset above already holds this frame's time. The timers
    // also run before the network is ready, which lets the first requests go out soon after it is.
    const float dt = engine::Time::deltaTime();
    _nativeAdRefreshTime += dt;
    _bannerAdRefreshTime += dt;
    _SquareBannerAdRefreshTime += dt;
}

void AdmobAdManager::OnConnectionChange(bool state) {
    internetConnection = state;
    if (!state || !AdmobInitialiser::admobInitialised) return;
    // Cleared before the request, so that a new failure can set it again for the next connection
    // report.
    if (appOpenAdFailed) {
        appOpenAdFailed = false;
        LoadAppOpenAd();
    }
    if (!bannerAdLoaded) {
        // Restarted so that Update does not send a second request on the next frame while this one
        // is still open.
        _bannerAdRefreshTime = 0;
        LoadBannerAd();
    }
    if (!squareBannerLoaded) {
        _SquareBannerAdRefreshTime = 0;
        LoadSquareBanner();
    }
}

void AdmobAdManager::OnSceneLoaded(const std::string& sceneName) {
    // Stored even when there is no view yet, since the loaded handler reads it later to choose
    // between showing and hiding.
    m_CurrentLoadedScene = sceneName;
    if (!bannerView_) return;
    // Only these two scenes change the banner; after any other scene load it stays as it was.
    if (sceneName == "lobby_scene") Network().topBanner.Hide();
    if (sceneName == "korvel_game_scene") Network().topBanner.Show();
}

// ---- banners ----

void AdmobAdManager::CreateBannerView() {
    // bannerView_ is a flag, not an object. An existing banner goes through DestroyAd first, which
    // also clears bannerAdLoaded, so a new view never starts out marked as loaded.
    if (bannerView_) DestroyAd();
    bannerView_ = true;
    Network().topBanner.SetPosition(platform::vendors::BannerPosition::Top);
}

void AdmobAdManager::LoadBannerAd() {
    // A filled banner is not requested again; DestroyAd has to clear the flag before a replacement
    // can load.
    if (bannerAdLoaded) return;
    if (!bannerView_) CreateBannerView();
    // "complete" counts a load that came back filled (the loaded handler); a request is only a request.
    Network().topBanner.Load();
}

void AdmobAdManager::DestroyAd() {
    if (!bannerView_) return;
    engine::Debug::Log("Destroying banner ad.");
    Network().topBanner.Destroy();
    // Both flags fall together: the next LoadBannerAd then creates a view again, and Update sees
    // the banner as missing.
    bannerView_ = false;
    bannerAdLoaded = false;
}

void AdmobAdManager::CreateSquareBannerView() {
    // Follows the same steps as the top banner, with its own pair of flags, so either can be
    // destroyed without touching the other.
    if (squareBannerView_) DestroySquareAd();
    squareBannerView_ = true;
    Network().squareBanner.SetPosition(platform::vendors::BannerPosition::Center);
}

void AdmobAdManager::LoadSquareBanner() {
    if (squareBannerLoaded) return;
    if (!squareBannerView_) CreateSquareBannerView();
    Network().squareBanner.Load();
}

void AdmobAdManager::DestroySquareAd() {
    if (!squareBannerView_) return;
    engine::Debug::Log("Destroying banner ad.");
    Network().squareBanner.Destroy();
    squareBannerView_ = false;
    squareBannerLoaded = false;
}

void AdmobAdManager::ShowSquareBanner() {
    // Showing neither creates nor loads a banner, so without an earlier LoadSquareBanner or
    // CreateSquareBannerView nothing happens.
    if (!squareBannerView_) return;
    Network().squareBanner.Show();
    Network().squareBanner.SetPosition(platform::vendors::BannerPosition::Center);
}

void AdmobAdManager::HideSquareBanner() {
    if (squareBannerView_) Network().squareBanner.Hide();
}

bool AdmobAdManager::IsTopBannerVisible() const {
    // The view flag is set before a load is even requested, so it proves nothing about content;
    // the network has to confirm both the load and the visibility.
    return bannerView_ && Network().topBanner.IsLoaded() && Network().topBanner.IsVisible();
}

bool AdmobAdManager::IsSquareBannerVisible() const {
    return squareBannerView_ && Network().squareBanner.IsLoaded() && Network().squareBanner.IsVisible();
}

// ---- interstitial ----

void AdmobAdManager::LoadInterstitial() {
    // Drops the interstitial held so far, even one that is ready. Nothing in this class calls this
    // method, so the caller decides when to load, also after a show.
    Network().interstitial.Destroy();
    Network().interstitial.Load();
}

bool AdmobAdManager::IsInterstitialAvailable() const {
    return Network().interstitial.IsReady();
}

void AdmobAdManager::ShowInterstitial() {
    if (!Network().interstitial.IsReady()) {
        engine::Debug::LogError("Interstitial ad is not ready yet.");
        return;
    }
    Network().interstitial.Show();
}

// ---- native ----

void AdmobAdManager::LoadNativeAd() {
    Network().native.Load();
}

bool AdmobAdManager::SetNativeAdContent(engine::RawImage* mIcon, engine::RawImage* mAdvertisementIcon,
                                        engine::Text* mHeadLine, engine::Text* mBody, engine::Text* mPrice,
                                        engine::Text* mStar, engine::Text* mCTA) {
    if (!nativeAd_) return false;
    // Refers to the held advert without using it up, so several views can be filled from the same
    // one until the next load replaces it.
    const auto& ad = *nativeAd_;
    engine::Debug::Log("Native ad: " + ad.headline + " | " + ad.body + " | " + ad.advertiser + " | " + ad.price +
                       " | " + ad.store + " | " + StarText(ad.starRating) + " | " + ad.callToAction + " | " +
                       std::to_string(ad.imageCount) + " images");
    // Each target may be null and is then skipped, so a view passes only the widgets it has.
    if (mIcon) mIcon->texture = ad.icon;
    if (mAdvertisementIcon) mAdvertisementIcon->texture = ad.adChoicesIcon;
    if (mHeadLine) mHeadLine->SetText(ad.headline);
    if (mBody) mBody->SetText(ad.body);
    if (mPrice) mPrice->SetText(ad.price);
    if (mStar) mStar->SetText(StarText(ad.starRating));
    if (mCTA) mCTA->SetText(ad.callToAction);
    return true;
}

// ---- app-open advert ----

void AdmobAdManager::SendAppOpenRequestStats(int requestCount, const std::string& adState,
                                             const std::string& valGenus) {
    engine::Debug::Log("App open " + std::to_string(requestCount) + ", " + adState + ", " + valGenus);
    // The request number ties the rows of one request together. The genus depends on the state:
    // empty for "loading", whole seconds for "loaded", the error code for "failed".
    QZ::Count({.counter = "ads",
               .kingdom = "request",
               .phylum = "appopen",
               .classs = std::to_string(requestCount),
               .family = adState,
               .genus = valGenus});
}

void AdmobAdManager::LoadAppOpenAd() {
    // Raised first, so the "loading" row and the later "loaded" or "failed" row carry the same
    // number: 1 for the first request, 2 for the one after it.
    ++appOpenAdRequestCount;
    currentAppOpenAdState = AppOpenAdState::loading;
    if (appOpenAdHeld) {
        Network().appOpen.Destroy();
        appOpenAdHeld = false;
    }
    // The start time and the loading state are set before Load, so they are in place even if the
    // answer comes during the call.
    appOpenRequestTime_ = engine::DateTime::UtcNow();
    SendAppOpenRequestStats(appOpenAdRequestCount, "loading", "");
    Network().appOpen.Load();
}

bool AdmobAdManager::IsAdAvailable() const {
    // An advert can be held and ready and still be too old. The comparison is strict, so at the
    // exact expiry time it no longer counts as available.
    return appOpenAdHeld && Network().appOpen.IsReady() &&
           engine::DateTime::UtcNow().ToUnixMilliseconds() < _expireTime.ToUnixMilliseconds();
}

void AdmobAdManager::ShowAppOpenAd() {
    // Tests holding and readiness but not age; OnAppStateChanged asks IsAdAvailable, which
    // includes the age, before it calls this.
    if (!appOpenAdHeld || !Network().appOpen.IsReady()) {
        engine::Debug::LogError("App open ad is not ready yet.");
        return;
    }
    // Counted only when the network reports that the show was accepted.
    if (Network().appOpen.Show()) CountAds("show", "appopen", m_CurrentLoadedScene);
}

// Does not call OnAppStateChanged directly: the state goes to the network and comes back through
// the subscription made in Awake.
void AdmobAdManager::OnApplicationPause(bool paused) {
    // The network's app-state notifier follows the frame's pause events.
    Network().RaiseAppState(paused ? AppState::Background : AppState::Foreground);
}

void AdmobAdManager::OnAppStateChanged(AppState state) {
    if (instance.get() != this) return;
    // Seconds since the last saved move to the background, or 0 when no time has been saved. Moves
    // at 10:00:00 and 10:05:30 make the second one report 330.
    const long long seconds =
        _saveData.dataWritten ? engine::MillisecondsBetween(_saveData.bgTime, engine::DateTime::Now()) / 1000 : 0;
    std::string last;
    if (state == AppState::Foreground) {
        if (IsAdAvailable()) {
            engine::Debug::Log("App open: showing the advert");
            ShowAppOpenAd();
        } else {
            engine::Debug::Log("App open: Ads not available");
        }
        // Asked again after the show attempt, so the row tells whether an advert is available at
        // that point, not whether one was before.
        last = IsAdAvailable() ? "True" : "False";
    } else {
        last = std::to_string(seconds);
    }
    // The row takes launchNumber before it is raised below: the first move to the background
    // reports 0, and the return after it reports 1. The load time is filled in only while the
    // state is loaded.
    QZ::Count(
        {.counter = "ads",
         .kingdom = state == AppState::Foreground ? "Foreground" : "Background",
         .phylum = Name(currentAppOpenAdState),
         .classs = currentAppOpenAdState == AppOpenAdState::loaded ? std::to_string(timeTakenToLoadAppOpenAd) : "",
         .family = std::to_string(launchNumber),
         .genus = last});
    // Comes last because SaveIntoJson overwrites bgTime, from which the seconds above were worked
    // out.
    if (state == AppState::Background) {
        ++launchNumber;
        SaveIntoJson();
    }
}

// ---- background-time file ----

void AdmobAdManager::SaveIntoJson() {
    // The copy in memory is updated before the write, so later moves in this run still report the
    // right interval if the file cannot be written.
    _saveData.bgTime = engine::DateTime::Now();
    _saveData.dataWritten = true;
    platform::json::Tree record = {{"bgTime", IsoTime::Format(_saveData.bgTime)},
                                   {"dataWritten", _saveData.dataWritten}};
    if (const auto written = engine::FileIO::WriteAllText(newDataLocation, platform::json::WriteIndented(record, 4));
        !written) {
        const std::string message = "Trying to write file at location : $" + newDataLocation + " $" + VerdoCache::Pid();
        platform::vendors::CrashReporterStandIn::Shared().Log(message);
        platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal(written.Message());
        engine::Debug::Log(message);
    }
}

bool AdmobAdManager::LoadSaveData() {
    // A missing file is normal on a first run, so it is not reported and _saveData keeps its
    // defaults.
    if (newDataLocation.empty() || !engine::FileIO::Exists(newDataLocation)) return false;
    const auto text = engine::FileIO::ReadAllText(newDataLocation);
    // A failed read is parsed as empty text, so it ends in the same report and reset as a damaged
    // file.
    auto tree = text ? platform::json::Parse(*text) : platform::json::Parse("");
    std::optional<engine::DateTime> bgTime;
    if (tree && tree.Value().is_object()) {
        const auto& root = tree.Value();
        if (auto it = root.find("bgTime"); it != root.end() && it->is_string())
            bgTime = IsoTime::Parse(it->get<std::string>());
        if (bgTime) {
            // The time alone makes the record usable. A missing or non-boolean dataWritten counts
            // as false, and OnAppStateChanged then reports 0 seconds.
            const auto written = root.find("dataWritten");
            _saveData = {.bgTime = *bgTime,
                         .dataWritten = written != root.end() && written->is_boolean() && written->get<bool>()};
            return true;
        }
    }
    // Reached when the text is not a JSON object or holds no readable bgTime. The reset keeps a
    // half-read record from feeding the interval.
    platform::vendors::CrashReporterStandIn::Shared().RecordNonFatal("Unreadable background-time file " + newSaveName);
    _saveData = {};
    return false;
}

}  // namespace StandaloneFeatures
