/*
 * Draws the player and game counts of a listed match; the + 1 is needed because the integer Range
 * leaves out its upper end.
 */
#include "offline/viewer/LiveMatchData.h"

#include "app/util/GameRandom.h"

namespace RIZUVO {

int LiveMatchData::GetTotalPlayersNumber() const {
    if (noOfPlayers == NumberOfPlayers::RANDOM_BETWEEN_TWO_INT)
        return Korvel::GameRandom::Range(minNumOfPlayers, maxNumOfPlayers + 1);
    return static_cast<int>(noOfPlayers);
}

int LiveMatchData::GetRandomGameCount() const {
    return Korvel::GameRandom::Range(1, maxGameCount + 1);
}

}  // namespace RIZUVO
