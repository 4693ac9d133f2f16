#pragma once
// The daily bonus as the login grants it: the reward, the time of the last reward, whether it still waits to be
// collected and the backend's switch, with the countdown to the next bonus.

#include <chrono>
#include <cstdint>

#include "platform/json/Json.h"

namespace LOBBY {

class DailyBonusData {
public:
    DailyBonusData() = default;
    /// From the login's "dailyBonus" object ("lastRewardTime" in epoch milliseconds, "reward") and its flag.
    DailyBonusData(const platform::json::Tree& dailyBonusData, bool showDailyBonus);
    /// Only the switch.
    explicit DailyBonusData(bool enabled) : Enabled(enabled) {}

    /// Seconds from now to 24 hours after the last reward, truncated towards zero.
    void CalculateRemainingTime();
    std::int64_t ReduceTimeBy1s() { return --remainingSeconds; }
    void RewardCollected() { m_ShowDailyBonus = false; }
    void SetEnable(bool enabled) { Enabled = enabled; }

    bool IsEnabled() const { return Enabled; }
    bool ShowDailyBonus() const { return m_ShowDailyBonus; }
    std::int64_t RewardAmount() const { return rewardAmount; }
    std::int64_t RemainingSeconds() const { return remainingSeconds; }

private:
    std::int64_t lastRewardTime = 0;
    std::int64_t rewardAmount = 0;
    bool Enabled = false;
    std::chrono::hours day{24};
    std::int64_t remainingSeconds = 0;
    bool m_ShowDailyBonus = false;
};

}  // namespace LOBBY
