#pragma once
// A template of the invented live matches the live-match lobby lists: the game's name and scene, how many play,
// whether in teams, and the limits of the made-up scores.

#include <string>

#include "engine/ui/Screen.h"

namespace RIZUVO {

enum class NumberOfPlayers { TWO = 2, THREE = 3, FOUR = 4, FIVE = 5, RANDOM_BETWEEN_TWO_INT = 6 };

struct LiveMatchData {
    std::string name;
    std::string gameScene;
    NumberOfPlayers noOfPlayers = NumberOfPlayers::FOUR;
    int minNumOfPlayers = 2;
    int maxNumOfPlayers = 5;
    bool isPlayedInTeam = false;
    int minScoreLimit = 0;
    int maxScoreLimit = 0;
    bool scoreHasFractionalPart = false;
    int minBagScoreLimit = 0;
    int maxBagScoreLimit = 0;
    int maxGameCount = 1;
    engine::ScreenOrientation sceneOrientation = engine::ScreenOrientation::Portrait;

    /// minNumOfPlayers..maxNumOfPlayers drawn uniformly for RANDOM_BETWEEN_TWO_INT, else the fixed count.
    int GetTotalPlayersNumber() const;
    /// 1..maxGameCount drawn uniformly.
    int GetRandomGameCount() const;
};

}  // namespace RIZUVO
