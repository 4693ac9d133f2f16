#pragma once
// The coin wallet and stake buckets: a persistent manager that mirrors the backend's wallet in memory from the
// login hand-over on. Before the hand-over there is no economy record and every question answers neutrally.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "lobby/economy/EconomyData.h"

namespace LOBBY {

/// The bet popup as the wallet uses it (implemented by the boot scene's popup).
class IBetSelectionPopup {
public:
    virtual ~IBetSelectionPopup() = default;
    virtual void Init(std::function<void()> close, std::function<void()> nextSkill, std::function<void()> previousSkill,
                      std::function<void()> startGame) = 0;
    virtual void Clean() = 0;
    virtual void SetSkillBucketName(const std::string& bucketName) = 0;
    virtual void EnableNextButton(bool enable) = 0;
    virtual void EnablePreviousButton(bool enable) = 0;
};

class EconomyController final : public engine::Singleton<EconomyController> {
public:
    static EconomyController* Instance() { return instance.get(); }

    void SetEconomyData(const std::string& minimumBucketName, const platform::json::Tree& bucketMapping,
                        bool economyEnable, std::int64_t coins);
    /// The economy record; none until the login delivered it.
    const std::optional<EconomyData>& Data() const { return m_EconomyData; }

    std::int64_t GetCoins() const;
    /// Adds to the wallet; an animated credit adds nothing.
    void AddCoins(std::int64_t coins, bool withAnimation);
    /// Takes the current stake from the wallet.
    void DeductCoins();
    /// Takes `amount` from the wallet (the stake a room was joined with); nothing for an amount of 0 or less.
    void DeductCoins(std::int64_t amount);
    bool HasEnoughCoinsToStartBet() const;
    std::int64_t GetWinningAmount() const;
    std::int64_t GetLossingingAmount() const;
    bool ShouldShowCoinsWon() const;
    void NextSkill();
    void PreviousSkill();

    /// The lobby's online button: the bet popup, or quick play at once with the economy off.
    void ShowBetSelectionPopup();
    /// The popup's start: connectivity, login and coins are checked before the room choice is made.
    void StartGame();
    void CloseBetSelectionPopup();
    void SetBucketSkill();
    void UpdatePlusMinusButtons();

    /// Raised after every change of the wallet (the top bar re-reads it).
    static inline engine::Event<> CoinsChanged;

    // What the wallet reaches in the layers above; each may be unset.
    struct Services {
        /// The popup registry's BetSelectionView popup, or null.
        std::function<IBetSelectionPopup*()> betSelectionPopup;
        /// ToastNotification.Show(text, auto-hide, default duration).
        std::function<void(const std::string&)> toast;
        /// RoomJoin.RandomRoomJoin(stake).
        std::function<void(std::int64_t)> randomRoomJoin;
        /// SceneLoader.CurrentGameMode = MULTIPLAYER and SceneLoader.LoadGameScene(scene, portrait).
        std::function<void(const std::string&)> loadMultiplayerScene;
        /// CommonPopup.Show(title, message, button, action, close on a tap outside), and its Hide.
        std::function<void(const std::string&, const std::string&, const std::string&, std::function<void()>)>
            showCommonPopup;
        std::function<void()> hideCommonPopup;
        /// IronSourceAdManager.IsRewardedVideoAvailable and WatchAdsController.ShowRewardedAd(placement).
        std::function<bool()> rewardedVideoReady;
        std::function<void(const std::string&)> showRewardedAd;
        /// UserManager.IsOnlineLoggedIn; defaults to the session manager's answer.
        std::function<bool()> onlineLoggedIn;
    };
    static inline Services services;

private:
    IBetSelectionPopup* BetSelectionPopup();
    void WatchAdsForCoins();
    void CountPlay();

    std::optional<EconomyData> m_EconomyData;
    IBetSelectionPopup* m_BetSelectionPopup = nullptr;

protected:
    /// Claims the instance and takes the online room's winnings while it lives.
    void Awake() override;
    void OnDestroy() override;

private:
    void CreditWinnings(std::int64_t coins);
    engine::Subscription winnings_;
};

}  // namespace LOBBY
