#pragma once
// The kinds of the game's local reminders; a kind's number is also its notification id.

#include <iterator>

namespace QZ {

enum class LocalNotifType {
    GameResumeNotif = 0,
    PlayAgainNotif = 1,
    AchievementNotif = 2,
    LapserDayOne = 3,
    LapserDayThree = 4,
    LapserDaySeven = 5,
    PlayAgainOneMore = 6,
};

inline const char* LocalNotifTypeName(LocalNotifType type) {
    static constexpr const char* names[] = {"GameResumeNotif", "PlayAgainNotif", "AchievementNotif", "LapserDayOne",
                                            "LapserDayThree",  "LapserDaySeven", "PlayAgainOneMore"};
    const auto index = static_cast<unsigned>(type);
    return index < std::size(names) ? names[index] : "";
}

}  // namespace QZ
