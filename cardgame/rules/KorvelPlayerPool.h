#pragma once
// Makes the four offline seats on their hand layouts: seat 0 is the device's player (an AI seat while a live
// match is being watched), seats 1 to 3 are bots. The offline seat class lives above the rules: it installs
// `makeSeat`, and the live-match viewer installs `isShowingLiveMatch` (neither may capture a scene object).

#include <functional>

#include "cardgame/kit/CardPoolBase.h"
#include "cardgame/kit/PlayerPool.h"

namespace Korvel {

class KorvelPlayerPool final : public ZUNDRA_KIT::PlayerPool {
public:
    static inline SeatFactory makeSeat;
    static inline std::function<bool()> isShowingLiveMatch;

    void InitAllPlayers() override;

    engine::Handle<ZUNDRA_KIT::CardPoolBase> KVcardPool_0, KVcardPool_1, KVcardPool_2, KVcardPool_3;
};

}  // namespace Korvel
