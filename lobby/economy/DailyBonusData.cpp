/*
 * Reads the bonus fields from the login's JSON, taking 0 for a missing or non-numeric one, and
 * derives the countdown, which stays 0 until CalculateRemainingTime has run.
 */
#include "lobby/economy/DailyBonusData.h"

#include "app/util/Utils.h"

namespace LOBBY {

namespace {

std::int64_t Integer(const platform::json::Tree& object, const char* member) {
    if (!object.is_object() || !object.contains(member) || !object[member].is_number()) return 0;
    return object[member].get<std::int64_t>();
}

}  // namespace

DailyBonusData::DailyBonusData(const platform::json::Tree& dailyBonusData, bool showDailyBonus)
    : lastRewardTime(Integer(dailyBonusData, "lastRewardTime")),
      rewardAmount(Integer(dailyBonusData, "reward")),
      m_ShowDailyBonus(showDailyBonus) {}

void DailyBonusData::CalculateRemainingTime() {
    const std::chrono::milliseconds elapsed(Korvel::Utils::GetTime() - lastRewardTime);
    // An elapsed 23 h 59 min 58.5 s leaves 1.5 s, stored as 1; beyond 24 hours the value goes
    // negative.
    remainingSeconds = std::chrono::duration_cast<std::chrono::seconds>(day - elapsed).count();
}

}  // namespace LOBBY
