/*
 * Adds the four offline seats in seat order, each with its own hand layout, once a seat factory is
 * installed.
 */
#include "cardgame/rules/KorvelPlayerPool.h"

#include "engine/storage/Log.h"

namespace Korvel {

void KorvelPlayerPool::InitAllPlayers() {
    if (!makeSeat) {
        engine::Debug::LogError("KorvelPlayerPool has no seat class to make seats with");
        return;
    }
    using ZUNDRA_KIT::PlayerType;
    // Calling an empty std::function throws, so a missing hook counts as no live match.
    const bool live = isShowingLiveMatch && isShowingLiveMatch();
    AddPlayer(makeSeat, live ? PlayerType::AI : PlayerType::CLIENT, KVcardPool_0);
    AddPlayer(makeSeat, PlayerType::AI, KVcardPool_1);
    AddPlayer(makeSeat, PlayerType::AI, KVcardPool_2);
    AddPlayer(makeSeat, PlayerType::AI, KVcardPool_3);
}

}  // namespace Korvel
