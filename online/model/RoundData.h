#pragma once
// One trick at the online table: the cards each seat played into it and the seat that took it.

#include <map>
#include <memory>

#include "online/model/KVCardMP.h"

namespace KorvelMP {

struct RoundData {
    std::map<int, CardList> playedCards;
    int winnerPlayerIndex = 0;
};

inline std::shared_ptr<RoundData> NewRoundData() {
    return std::make_shared<RoundData>();
}

}  // namespace KorvelMP
