#include "scenes/BootServices.h"

#include <optional>
#include <string>

#include "ads/features/AnalyticsManager.h"
#include "ads/features/CrossPromotionManager.h"
#include "ads/features/InternetChecker.h"
#include "ads/features/RateUs.h"
#include "ads/features/SAFManager.h"
#include "ads/networks/AdManager.h"
#include "ads/networks/AdmobAdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "ads/networks/WatchAdsController.h"
#include "app/chat/ChatTelemetry.h"
#include "app/ui/AdOverlay.h"
#include "app/ui/RewardPopup.h"
#include "cardgame/rules/KorvelGameData.h"
#include "engine/core/GameObject.h"
#include "offline/OfflineSession.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/notifications/LocalNotificationController.h"

namespace scenes {

using engine::GameObject;

void BuildBootServices() {
    // The SDK controller starts the SDK facade (its object "QZSDK" takes the native messages) and telemetry.
    GameObject::Create("QZSDKController")->AddComponent<QZSDK_::QZSDKController>();

    GameObject* hub = GameObject::Create("SAFManager");
    hub->AddComponent<StandaloneFeatures::AdManager>();
    hub->AddComponent<StandaloneFeatures::AnalyticsManager>();
    hub->AddComponent<StandaloneFeatures::CrossPromotionManager>();
    hub->AddComponent<StandaloneFeatures::InternetChecker>();
    hub->AddComponent<StandaloneFeatures::RateUs>();
    hub->AddComponent<StandaloneFeatures::SAFManager>();
    // The desktop networks show their adverts on the full-screen overlay; the ad network starts after the first
    // scene has loaded.
    Korvel::AdOverlay::Build();
    StandaloneFeatures::AdmobInitialiser::RunAfterFirstSceneLoad();
    GameObject* networks = GameObject::Create("AdNetworks");
    networks->AddComponent<StandaloneFeatures::AdmobAdManager>();
    networks->AddComponent<StandaloneFeatures::IronSourceAdManager>();
    // A watched video opens the popup manager's reward popup, whose Collect credits the wallet; the lobby's amount
    // and its top bar register with the lobby.
    GameObject::Create("WatchAdsController")->AddComponent<StandaloneFeatures::WatchAdsController>();
    Korvel::RewardPopup::InstallSinks();

    // The emote events carry the id of the match the lobby handed the table.
    Korvel::ChatTelemetry::currentGameId = [] { return Korvel::OfflineSession::CurrentGameID; };

    // The reminder scheduler reads the saved classic match's id through the game's own record.
    QZ::LocalNotificationController::classicGameIdReader = [](const std::string& text) -> std::optional<std::string> {
        Korvel::KorvelGameData state;
        std::string error;
        if (!state.Deserialize(text, error)) return std::nullopt;
        return state.GameId();
    };
    GameObject::Create("LocalNotificationController")->AddComponent<QZ::LocalNotificationController>();
}

}  // namespace scenes
