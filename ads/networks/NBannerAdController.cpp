/*
 * On each enable, reads three native-ad values from the SDK controller, logs them, and activates
 * the first banner panel when the master value and the value for this scene are both 2. The chosen
 * panel's canvas group is kept for later use.
 */
#include "ads/networks/NBannerAdController.h"

#include <optional>

#include "engine/storage/Log.h"
#include "sdk/game/QZSDKController.h"

namespace StandaloneFeatures {

namespace {

std::string Text(const std::optional<int>& v) {
    return v ? std::to_string(*v) : "none";
}

}  // namespace

void NBannerAdController::Awake() {
    instance.TryClaim(this);
}

void NBannerAdController::OnDestroy() {
    instance.Release(this);
}

void NBannerAdController::OnEnable() {
    std::optional<int> master, lobby, inGame;
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) {
        master = sdk->GetNativeAdsMaster();
        lobby = sdk->GetNativeAdsBannerLobby();
        inGame = sdk->GetNativeAdsBannerInGame();
    }
    engine::Debug::Log("Native banner master: " + Text(master));
    engine::Debug::Log("Native banner lobby: " + Text(lobby) + ", in game: " + Text(inGame));
    index = 0;
    // An empty optional never equals 2, so without an SDK controller, or with a value not set, the
    // panel stays as it is.
    if (master != 2) return;
    if ((sceneName == "lobby" && lobby == 2) || (sceneName == "ingame" && inGame == 2)) SwitchPanelOn();
}

void NBannerAdController::SwitchPanelOn() {
    // The list is filled by the scene, so it may be empty or hold a destroyed panel.
    if (index < 0 || index >= static_cast<int>(bannerList.size()) || !bannerList[index]) return;
    engine::GameObject* panel = bannerList[index].get();
    panel->SetActive(true);
    nativeCanvasGroup = panel->GetComponent<engine::CanvasGroup>();
    if (nativeCanvasGroup) {
        nativeCanvasGroup->SetAlpha(0);
        nativeCanvasGroup->blocksRaycasts = true;
    }
    engine::Debug::Log("Native banner panel " + std::to_string(index) + " on in " + sceneName);
}

}  // namespace StandaloneFeatures
