/*
 * Carries a coin reward from login to wallet. The login's rewards are stored and the lobby amount
 * is passed up; a request to show a video picks the current reward, and the completed video opens
 * a popup whose collect action credits that same reward. The upper layers are reached only through
 * sinks that may be unset, so each is checked before use.
 */
#include "ads/networks/WatchAdsController.h"

#include "ads/networks/AdManager.h"
#include "ads/networks/IronSourceAdManager.h"
#include "engine/core/Bind.h"
#include "engine/core/Find.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Log.h"
#include "sdk/game/QZSDKController.h"
#include "telemetry/stats/CounterRow.h"

namespace StandaloneFeatures {

namespace {

void CountButton(const char* what) {
    QZ::Count({.counter = "button", .kingdom = "lobby_rewarded_ad", .phylum = what});
}

/// The facade on the features hub, reached without naming the hub (which lives above).
AdManager* FacadeOf() {
    // With several facades in the scene the first one found is used; with none the caller gets
    // null.
    const auto all = engine::FindObjectsOfType<AdManager>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace

void WatchAdsController::OnEnable() {
    // The handle reads null once this controller is destroyed, so a late scene event does nothing.
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Add(
        [self = engine::Handle<WatchAdsController>(this)](engine::Scene& scene) {
            if (self) self->OnSceneLoaded(scene.name());
        });
    // The login hands its rewards over through the SDK controller.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get())
        loginRewards_ = sdk->WatchAdsRewards.Add(engine::Bind(this, &WatchAdsController::SetWatchAdsReward));
}

void WatchAdsController::OnDisable() {
    engine::SceneManager::sceneLoaded().Remove(sceneLoaded_);
    // The SDK controller is looked up again because it may have gone since OnEnable.
    if (auto* sdk = QZSDK_::QZSDKController::instance.get()) sdk->WatchAdsRewards.Remove(loginRewards_);
    sceneLoaded_ = loginRewards_ = {};
}

void WatchAdsController::OnSceneLoaded(const std::string& sceneName) {
    // The login may deliver its rewards before the lobby has set its sink, so the stored amount is
    // sent again when the lobby scene loads.
    if (sceneName == "lobby_scene" && m_CoinsOnAdsReward && lobbyRewardSink)
        lobbyRewardSink(m_CoinsOnAdsReward->rewardQuantity);
}

void WatchAdsController::SetWatchAdsReward(const std::optional<Reward>& coinsOnAdsReward,
                                           const std::optional<Reward>& coinsOnBetReward) {
    // Both rewards are replaced even when empty, so a login without a reward clears the earlier
    // one. The lobby is told only of a present reward.
    m_CoinsOnAdsReward = coinsOnAdsReward;
    m_CoinsOnBetReward = coinsOnBetReward;
    if (coinsOnAdsReward && lobbyRewardSink) lobbyRewardSink(coinsOnAdsReward->rewardQuantity);
}

void WatchAdsController::ShowRewardedAd(const std::string& placement) {
    IronSourceAdManager* mediation = IronSourceAdManager::instance.get();
    if (!mediation || !mediation->IsRewardedVideoAvailable()) return;
    CountButton("shown");
    // The reward is fixed before the video starts, because RewardCompleted and CollectReward read
    // it from this member later.
    if (placement == "Lobby_Reward_Coins") m_CurrrentReward = m_CoinsOnAdsReward;
    if (placement == "Bet_Rewarded_Ad") m_CurrrentReward = m_CoinsOnBetReward;
    AdManager* ads = FacadeOf();
    if (!ads) return;
    ads->ShowRewardedAd(placement, m_CurrrentReward, engine::Bind(this, &WatchAdsController::RewardCompleted), nullptr,
                        nullptr);
}

void WatchAdsController::RewardCompleted() {
    // Without a reward handed over, or without a popup, a watched video opens and credits nothing.
    if (!m_CurrrentReward) {
        engine::Debug::LogWarning("WatchAdsController: a watched video without a reward");
        return;
    }
    IRewardPopup* popup = RewardPopup();
    if (!popup) {
        engine::Debug::LogWarning("WatchAdsController: no reward popup");
        return;
    }
    popup->Init(engine::Bind(this, &WatchAdsController::CollectReward), m_CurrrentReward->rewardQuantity);
}

IRewardPopup* WatchAdsController::RewardPopup() {
    // Asked each time: the popup lives with its scene.
    return rewardPopupSink ? rewardPopupSink() : nullptr;
}

void WatchAdsController::CollectReward() {
    CountButton("collected");
    // The credit must come before the refresh, or the top bar would read the wallet without the
    // new coins.
    if (m_CurrrentReward && creditCoinsSink) creditCoinsSink(m_CurrrentReward->rewardQuantity);
    if (refreshCoinsSink) refreshCoinsSink();
    // The popup is asked for again instead of being kept from RewardCompleted, since its scene may
    // have ended meanwhile.
    if (IRewardPopup* popup = RewardPopup()) popup->Hide();
}

}  // namespace StandaloneFeatures
