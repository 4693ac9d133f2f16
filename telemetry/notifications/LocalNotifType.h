#pragma once
// The kinds of the game's local reminders; a kind's number is also its notification id.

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
    switch (type) {
        case LocalNotifType::GameResumeNotif:
            return "GameResumeNotif";
        case LocalNotifType::PlayAgainNotif:
            return "PlayAgainNotif";
        case LocalNotifType::AchievementNotif:
            return "AchievementNotif";
        case LocalNotifType::LapserDayOne:
            return "LapserDayOne";
        case LocalNotifType::LapserDayThree:
            return "LapserDayThree";
        case LocalNotifType::LapserDaySeven:
            return "LapserDaySeven";
        case LocalNotifType::PlayAgainOneMore:
            return "PlayAgainOneMore";
    }
    return "";
}

}  // namespace QZ
