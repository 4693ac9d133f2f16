#pragma once
// The daily bonus: a persistent manager that holds the login's bonus back from the wallet, opens the collect
// popup in the lobby, credits the reward when it is collected and counts down to the next bonus. It re-applies
// the backend's switch to every lobby that loads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "engine/routine/RoutineScheduler.h"
#include "lobby/economy/DailyBonusData.h"

namespace LOBBY {

/// The daily-bonus popup as the manager uses it (implemented by the boot scene's popup).
class IDailyBonusPopup {
public:
    virtual ~IDailyBonusPopup() = default;
    virtual void Init(std::function<void()> onCollectClick, std::function<void()> close, std::int64_t rewardAmount,
                      bool showCollect) = 0;
    virtual void SwitchToTimerPanel() = 0;
    virtual void UpdateTimer(const std::string& time) = 0;
    virtual void Hide() = 0;
};

class DailyBonusController final : public engine::Singleton<DailyBonusController> {
public:
    static DailyBonusController* Instance() { return instance.get(); }

    /// Builds the state from the login; opens the collect popup when the bonus waits. Returns the reward.
    std::int64_t SetDailyBonusData(const platform::json::Tree& dailyBonusData, bool showDailyBonus);
    /// Stores the switch and shows it in the lobby when one is on screen.
    void EnableDB(bool dailyBonusEnabled);
    /// Only while the lobby is on screen: the collect popup, or the countdown without it.
    void ShowDailyBonusPopup(bool showCollect);
    void CollectReward();
    void ShowTimer();
    void Close();
    void OnSceneLoaded(const std::string& sceneName);

    const std::optional<DailyBonusData>& Data() const { return m_DailyBonusData; }
    bool CountdownRunning() const;

    // What the manager reaches in the layers above; each may be unset.
    struct Services {
        /// The popup registry's DailyBonusView popup, or null.
        std::function<IDailyBonusPopup*()> dailyBonusPopup;
        /// Whether the lobby is on screen (LobbyController.instance).
        std::function<bool()> lobbyOnScreen;
        /// LobbyController.EnableDailyBonus: the bonus button when on, the share button when off.
        std::function<void(bool)> enableLobbyDailyBonus;
    };
    static inline Services services;

private:
    void OnEnable() override;
    void OnDisable() override;
    IDailyBonusPopup* Popup();
    bool LobbyOnScreen() const { return services.lobbyOnScreen && services.lobbyOnScreen(); }
    engine::Routine Countdown();

    std::optional<DailyBonusData> m_DailyBonusData;
    IDailyBonusPopup* m_DailyBonusPopup = nullptr;
    engine::RoutineId m_TimerCoroutine;
    engine::Subscription sceneLoaded_;
};

}  // namespace LOBBY
