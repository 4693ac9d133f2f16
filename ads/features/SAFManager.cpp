/*
 * Holds the hub that joins the ad, analytics, update, notification and connectivity components.
 * Awake claims the single instance and looks up the components left unset, Start wires the events
 * between them and runs the init hooks, and OnDestroy undoes the wiring. Downloads share one path:
 * an address check, a request on a Task, then a callback that gets none on failure. InitializeData
 * uses that path to turn the feed into an AppUpdateData event.
 */
#include "ads/features/SAFManager.h"

#include <cctype>
#include <chrono>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/AppUpdateManager.h"
#include "ads/features/CrossPromotionManager.h"
#include "ads/features/InternetChecker.h"
#include "ads/features/LocalNotificationManager.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Task.h"
#include "engine/storage/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/net/HttpClient.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {

void SAFManager::Awake() {
    // A second hub, for instance from a scene loaded again, removes its whole object and leaves
    // the first in charge.
    if (!instance.TryClaim(this)) {
        engine::Object::Destroy(gameObject());
        return;
    }
    engine::Object::DontDestroyOnLoad(gameObject());
    // A component assigned beforehand is kept; the lookup only fills gaps and may still leave
    // null, hence the tests before each use.
    if (!AdManager) AdManager = GetComponent<StandaloneFeatures::AdManager>();
    if (!AnalyticsManager) AnalyticsManager = GetComponent<StandaloneFeatures::AnalyticsManager>();
    if (!UpdateManager) UpdateManager = GetComponent<AppUpdateManager>();
    if (!CrosspromoManager) CrosspromoManager = GetComponent<CrossPromotionManager>();
    if (!NotificationManager) NotificationManager = GetComponent<LocalNotificationManager>();
    if (!InternetChecker) InternetChecker = GetComponent<StandaloneFeatures::InternetChecker>();
}

void SAFManager::Start() {
    // A hub that lost the claim must not wire anything: the sink below is shared, and its handlers
    // would make each event count twice.
    if (instance.get() != this) return;
    if (AnalyticsManager) AnalyticsManager->Init();
    // The mediation network's paid impressions reach analytics through the hub.
    IronSourceAdManager::analyticsSink = [](const std::string& name, const std::vector<AdEventParameter>& params) {
        // Looks the hub up on each call instead of capturing it, so an impression arriving after
        // the hub is gone is dropped.
        auto* hub = instance.get();
        if (!hub || !hub->AnalyticsManager) return;
        std::vector<ParamPair<>> pairs;
        for (const auto& p : params) {
            // A numeric parameter goes out as a number, not as text; ParamPair's std::any carries
            // either.
            if (p.number)
                pairs.emplace_back(p.key, *p.number);
            else
                pairs.emplace_back(p.key, p.text);
        }
        hub->AnalyticsManager->LogEvent(name, pairs);
    };
    if (InternetChecker) {
        // The handler captures the hub's pointer, so the token is kept for OnDestroy to remove it.
        connection_ = InternetChecker->OnInternetStateChange.Add([this](bool state) { OnConnectionChange(state); });
        // The ad network follows connectivity through the hub's poll.
        adNetworkConnection_ = InternetChecker->OnInternetStateChange.Add([](bool state) {
            if (AdmobAdManager* admob = AdmobAdManager::Instance()) admob->OnConnectionChange(state);
        });
    }
    if (NotificationManager) NotificationManager->Init();
    // These hooks are optional and run only if they were set before Start.
    if (notificationsInit) notificationsInit();
    if (engagementInit) engagementInit();
    if (UpdateManager) UpdateManager->FirebaseMessageInit();
    if (pushInit) pushInit();
}

void SAFManager::OnDestroy() {
    if (InternetChecker) {
        InternetChecker->OnInternetStateChange.Remove(connection_);
        InternetChecker->OnInternetStateChange.Remove(adNetworkConnection_);
    }
    // Tested before Release gives up the claim, and only for the claimed hub: a duplicate being
    // destroyed must not cut off the live hub's analytics.
    if (instance.get() == this) IronSourceAdManager::analyticsSink = nullptr;
    instance.Release(this);
}

void SAFManager::OnConnectionChange(bool state) {
    engine::Debug::Log(std::string("Connectivity changed: ") + (state ? "connected" : "not connected"));
    QZ::Count({.counter = "network", .kingdom = "unknown", .phylum = state ? "connected" : "not_connected"});
    // The checker starts from "not available", so the first check that finds a network comes
    // through here too, not just a return after a loss.
    if (state && AdManager) {
        AdManager->LoadAndShowBannerAd("connectivity back");
        AdManager->LoadInterstitialAd();
    }
}

bool SAFManager::Fetchable(const std::string& uri) {
    constexpr std::string_view scheme = "https://";
    if (uri.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != scheme[i]) return false;
    return true;
}

namespace {

/// The options of a kit download of `uri`, or none (with a debug line) when it is not an https address.
std::optional<platform::HttpOptions> Options(const std::string& uri, const char* what, int timeoutSeconds,
                                             const std::string& caFile) {
    if (!SAFManager::Fetchable(uri)) {
        engine::Debug::Log(std::string(what) + ": not an https address");
        return std::nullopt;
    }
    platform::HttpOptions options;
    // Connecting counts towards the same limit: with 10 seconds, a connection that took 4 leaves 6
    // for the rest.
    options.connectTimeout = options.totalTimeout = std::chrono::seconds(timeoutSeconds);
    options.caFile = caFile;
    return options;
}

}  // namespace

void SAFManager::GetRequest(const std::string& uri, std::function<void(const std::optional<JsonData>&)> _callback) {
    engine::Debug::Log("Features feed: requesting " + uri);
    const auto options = Options(uri, "Features feed", requestTimeout, caFile);
    if (!options) {
        // A refused address calls back before GetRequest returns, other outcomes after the Task;
        // callers must cope with both and pass a callback that is not empty, as it is called
        // untested.
        _callback(std::nullopt);
        return;
    }
    // The address and options are copied into the Task because it can outlast this call.
    engine::Task<platform::HttpResponse>::Run([uri, options = *options] {
        return platform::HttpClient::Get(uri, options);
    }).Then(engine::Bind(this, [callback = std::move(_callback)](SAFManager*, const auto& task) {
        const platform::HttpResponse& response = task.Result();
        if (!response.Success()) {
            engine::Debug::Log("Features feed: " +
                               (response.Answered() ? "status " + std::to_string(response.status) : response.error));
            callback(std::nullopt);
            return;
        }
        // A successful response can still give none, when its body is not a JSON object.
        callback(JsonData::Parse(response.body));
    }));
}

void SAFManager::GetImageBytes(const std::string& uri,
                               std::function<void(const std::optional<std::vector<std::uint8_t>>&)> _callback) {
    const auto options = Options(uri, "Features picture", requestTimeout, caFile);
    if (!options) {
        _callback(std::nullopt);
        return;
    }
    engine::Task<platform::PictureResponse>::Run([uri, options = *options] {
        return platform::HttpClient::GetPicture(uri, options);
    }).Then(engine::Bind(this, [callback = std::move(_callback)](SAFManager*, const auto& task) {
        const platform::PictureResponse& response = task.Result();
        if (!response.picture) {
            std::string why = response.http.error;
            // Once the server has answered, a decoding error says more than the status; without
            // one the line reads, for example, "status 404".
            if (response.http.Answered())
                why = response.decodeError.empty() ? "status " + std::to_string(response.http.status)
                                                   : response.decodeError;
            engine::Debug::Log("Features picture: " + why);
            callback(std::nullopt);
            return;
        }
        // The decoded picture is encoded again, so the caller gets PNG bytes whatever format
        // arrived; a failed encoding gives none.
        auto png = platform::EncodePng(*response.picture);
        callback(png ? std::optional(std::move(png).Value()) : std::nullopt);
    }));
}

void SAFManager::InitializeData() {
    GetRequest(dataUrl, engine::Bind(this, [](SAFManager* self, const std::optional<JsonData>& data) {
                   // An update without a store address counts as no update. Listeners hear one
                   // event either way, and UpdatePopupShowCount is set before it so that they can
                   // already read it.
                   if (data && !data->app_update_info.appStoreURL.empty()) {
                       self->UpdatePopupShowCount = data->app_update_info.appearCountPerUser;
                       AppUpdateData.Raise(data->app_update_info);
                   } else {
                       AppUpdateData.Raise(std::nullopt);
                   }
               }));
}

void SAFManager::SetBool(const std::string& key, bool state) {
    engine::PlayerPrefs::SetInt(key, state ? 1 : 0);
}

bool SAFManager::GetBool(const std::string& key) {
    // A key never stored and a number other than 1 both read as false.
    return engine::PlayerPrefs::GetInt(key, 0) == 1;
}

}  // namespace StandaloneFeatures
