#pragma once
// The two coin rewards of rewarded videos: the lobby's watch-ad button ("Lobby_Reward_Coins") and the offer made
// when the coins do not cover the stake ("Bet_Rewarded_Ad"). It keeps the rewards the login hands over, shows the
// video through the ad facade with the matching reward, and after a watched video opens the reward popup, whose
// Collect credits the coins. The lobby, the wallet and the popup sit above this layer and register sinks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "sdk/game/Reward.h"

namespace StandaloneFeatures {

/// The reward popup as the controller uses it (implemented by the lobby's popup).
class IRewardPopup {
public:
    virtual ~IRewardPopup() = default;
    virtual void Init(std::function<void()> onCollectClick, std::int64_t rewardAmount) = 0;
    virtual void Hide() = 0;
};

class WatchAdsController final : public engine::Singleton<WatchAdsController> {
public:
    static WatchAdsController* Instance() { return instance.get(); }

    // Sinks of the layers above; each may be unset.
    /// The lobby's watch-ad amount (LobbyController.SetWatchAdsReward), only while the lobby exists.
    static inline std::function<void(std::int64_t)> lobbyRewardSink;
    /// The wallet's credit without animation (EconomyController.AddCoins(coins, false)).
    static inline std::function<void(std::int64_t)> creditCoinsSink;
    /// The top bar re-reading the wallet (LobbyTopManager.SetCoins(false)).
    static inline std::function<void()> refreshCoinsSink;
    /// The reward popup of the popup manager (Popup.RewardPopupView), or null.
    static inline std::function<IRewardPopup*()> rewardPopupSink;

    void SetWatchAdsReward(const std::optional<Reward>& coinsOnAdsReward,
                           const std::optional<Reward>& coinsOnBetReward);
    void ShowRewardedAd(const std::string& placement);
    void OnSceneLoaded(const std::string& sceneName);

    const std::optional<Reward>& CurrentReward() const { return m_CurrrentReward; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void RewardCompleted();
    void CollectReward();
    IRewardPopup* RewardPopup();

    std::optional<Reward> m_CoinsOnAdsReward, m_CoinsOnBetReward, m_CurrrentReward;
    engine::Subscription sceneLoaded_, loginRewards_;
};

}  // namespace StandaloneFeatures
