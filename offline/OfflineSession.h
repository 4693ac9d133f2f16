#pragma once
// The game modes, and the mode and game id the lobby hands the offline table before its scene loads.

#include <string>

namespace Korvel {

enum class GameMode { CLASSIC = 0, MINI = 1, PLUS = 2, LUCKY_ROUND = 3, MULTIPLAYER = 4, MULTIPLAYERPRIVATETABLE = 5 };

/// "CLASSIC", "MINI", "PLUS", "LUCKY_ROUND", "MULTIPLAYER" or "MULTIPLAYERPRIVATETABLE".
inline const char* GameModeName(GameMode mode) {
    switch (mode) {
        case GameMode::CLASSIC:
            return "CLASSIC";
        case GameMode::MINI:
            return "MINI";
        case GameMode::PLUS:
            return "PLUS";
        case GameMode::LUCKY_ROUND:
            return "LUCKY_ROUND";
        case GameMode::MULTIPLAYER:
            return "MULTIPLAYER";
        case GameMode::MULTIPLAYERPRIVATETABLE:
            return "MULTIPLAYERPRIVATETABLE";
    }
    return "CLASSIC";
}

struct OfflineSession {
    static inline GameMode CurrentGameMode = GameMode::CLASSIC;
    static inline std::string CurrentGameID;
};

}  // namespace Korvel
