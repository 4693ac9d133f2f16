#pragma once
// The persistent hub of the standalone features: holds the ad facade, analytics, cross promotion and the
// connectivity poll, starts analytics, and on every change of connectivity counts the new state and, when the
// network is back, requests the bottom banner and interstitials.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Instance.h"

namespace StandaloneFeatures {

class AdManager;
class AnalyticsManager;
class CrossPromotionManager;
class InternetChecker;

class SAFManager final : public engine::Behaviour {
public:
    static inline engine::SceneInstance<SAFManager> instance;

    /// Stores the int preference `key` as 1 or 0.
    static void SetBool(const std::string& key, bool state);
    static bool GetBool(const std::string& key);

    // The hub's feature components (scene data; taken from the hub's own object when not set).
    engine::Handle<StandaloneFeatures::AdManager> AdManager;
    engine::Handle<StandaloneFeatures::AnalyticsManager> AnalyticsManager;
    engine::Handle<CrossPromotionManager> CrosspromoManager;
    engine::Handle<StandaloneFeatures::InternetChecker> InternetChecker;

    std::string dataUrl;
    int requestTimeout = 3;
    std::string SavedFileName = "verdo";
    int CrossPromoShowCount = 10;
    int UpdatePopupShowCount = 2;

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnConnectionChange(bool state);

    engine::Subscription connection_;
    engine::Subscription adNetworkConnection_;
};

}  // namespace StandaloneFeatures
