/*
 * Hands out one lazily built session, held in a shared_ptr so that weak_from_this works on it.
 */
#include "gameserver/client/Korvel_MG.h"

mg::MiniGame& Korvel_MG::Get() {
    static const std::shared_ptr<mg::MiniGame> session = std::make_shared<mg::MiniGame>(nullptr, GAME_ID, nullptr);
    return *session;
}
