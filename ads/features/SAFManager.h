#pragma once
// The persistent hub of the standalone features: holds the ad facade, analytics, cross promotion and the
// connectivity poll; at start it starts analytics, joins the poll and starts the kit's notifications, the engagement
// service and push messaging; on every change of connectivity it counts the new state and, when the network is
// back, requests the bottom banner and interstitials. It also fetches the kit's features feed, over https only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/features/FeaturesFeed.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"
#include "engine/core/Math.h"

namespace StandaloneFeatures {

class AdManager;
class AnalyticsManager;
class AppUpdateManager;
class CrossPromotionManager;
class InternetChecker;
class LocalNotificationManager;

class SAFManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<SAFManager> instance;

    /// A colour shared between screens: the lobby background writes its tint here, other screens read it.
    static inline engine::Color ThemeColor = engine::Color::white();

    /// Stores the int preference `key` as 1 or 0.
    static void SetBool(const std::string& key, bool state);
    static bool GetBool(const std::string& key);

    /// The feed's update record, or none when the feed failed or named no store address.
    static inline engine::Event<const std::optional<AppUpdateInfo>&> AppUpdateData;
    static inline engine::Event<const CrossPromoInfo&> CrossPromotionData;
    static inline engine::Event<const NotificationInfo&> NotificationData;

    // Services the hub starts after analytics and the poll, in this order: the kit's notifications
    // (NotificationManager, then the hook), the engagement service, push messaging (UpdateManager, then the hook).
    // An unset one is skipped.
    static inline std::function<void()> notificationsInit;  ///< the kit's local notifications
    static inline std::function<void()> engagementInit;     ///< the engagement service
    static inline std::function<void()> pushInit;           ///< push messaging

    /// Fetches the feed at dataUrl and raises AppUpdateData with its update record, or none.
    void InitializeData();
    /// Whether `uri` may be fetched: https only, so that the peer is verified.
    static bool Fetchable(const std::string& uri);
    /// Downloads the picture at `uri` and passes its PNG bytes, or none.
    void GetImageBytes(const std::string& uri,
                       std::function<void(const std::optional<std::vector<std::uint8_t>>&)> _callback);

    // The hub's feature components (scene data; taken from the hub's own object when not set).
    engine::Handle<StandaloneFeatures::AdManager> AdManager;
    engine::Handle<StandaloneFeatures::AnalyticsManager> AnalyticsManager;
    engine::Handle<AppUpdateManager> UpdateManager;
    engine::Handle<CrossPromotionManager> CrosspromoManager;
    engine::Handle<LocalNotificationManager> NotificationManager;
    engine::Handle<StandaloneFeatures::InternetChecker> InternetChecker;

    std::string dataUrl;
    int requestTimeout = 3;
    std::string SavedFileName = "verdo";
    int CrossPromoShowCount = 10;
    int UpdatePopupShowCount = 2;
    /// A certificate file trusted in place of the system's (tests).
    std::string caFile;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnConnectionChange(bool state);
    void GetRequest(const std::string& uri, std::function<void(const std::optional<JsonData>&)> _callback);

    engine::Subscription connection_;
    engine::Subscription adNetworkConnection_;
};

}  // namespace StandaloneFeatures
