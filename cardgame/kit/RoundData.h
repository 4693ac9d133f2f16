#pragma once
// One trick: the cards each seat played into it, in play order (the first entry is the lead), and its winner.

#include <memory>

#include "cardgame/kit/ICard.h"
#include "cardgame/kit/OrderedMap.h"

namespace ZUNDRA_KIT {

struct RoundData {
    OrderedMap<int, CardList> playedCards;
    int winnerPlayerIndex = 0;
};

using RoundRef = std::shared_ptr<RoundData>;
using RoundList = std::vector<RoundRef>;

inline RoundRef NewRoundData() {
    return std::make_shared<RoundData>();
}

}  // namespace ZUNDRA_KIT
